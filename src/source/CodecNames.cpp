/*
 * Maps a video stream's four-character handler code to an English codec name by a case-insensitive
 * lookup in a fixed table. A code that is not in the table gives the unknown name.
 */
#include "source/CodecNames.h"

#include "i18n/Marker.h"

#include <array>

namespace ombrel {

namespace {

struct CodecName {
    const char* handler; // lower case
    const char* name;
};

// Several codes share one name. Each handler is stored in lower case with its spaces, since the
// key is compared whole.
constexpr std::array codecNames{
    CodecName{"divx", NL_("DivX")},
    CodecName{"dx50", NL_("DivX")},
    CodecName{"div5", NL_("DivX")},
    CodecName{"div4", NL_("DivX;-) v3 Fast")},
    CodecName{"div3", NL_("DivX;-) v3 Low")},
    CodecName{"mp2v", NL_("Microsoft MPEG-4 v1")},
    CodecName{"mp42", NL_("Microsoft MPEG-4 v2")},
    CodecName{"mp43", NL_("Microsoft MPEG-4 v3")},
    CodecName{"wmv1", NL_("WMV 7")},
    CodecName{"wmv2", NL_("WMV 8")},
    CodecName{"wmv3", NL_("WMV 9")},
    CodecName{"vp62", NL_("VP 6.2.x.x")},
    CodecName{"dvsd", NL_("DV")},
    CodecName{"mjpg", NL_("Motion JPEG")},
    CodecName{"mjpa", NL_("Morgan MJPEG")},
    CodecName{"mjpb", NL_("Morgan MJPEG")},
    CodecName{"dib ", NL_("Independent bitmap")},
    CodecName{"ljpg", NL_("Lossless JPEG")},
    CodecName{"hfyu", NL_("HuffYUV")},
    CodecName{"cvid", NL_("Cinepak")},
    CodecName{"fvfw", NL_("ffVfW")},
    CodecName{"hdx4", NL_("HDX4")},
    CodecName{"mp4v", NL_("MPEG-4 Part 2")},
    CodecName{"xvid", NL_("XviD")},
    CodecName{"xvix", NL_("XviD")},
    CodecName{"x264", NL_("H264/AVC")},
    CodecName{"avc1", NL_("H264/AVC")},
    CodecName{"h264", NL_("H264/AVC")},
    CodecName{"3iv1", NL_("3ivx")},
    CodecName{"3iv2", NL_("3ivx")},
    CodecName{"3ivx", NL_("3ivx")},
};

// Only ASCII letters change case: a handler code is bytes, not text in any language.
QString asciiLower(const QString& text) {
    // Example: "XVID" becomes "xvid", while a non-ASCII character is left as it is.
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

} // namespace

QString codecNameForHandler(const QString& handlerCode) {
    const QString key = asciiLower(handlerCode);
    for (const CodecName& entry : codecNames) {
        // The whole code must match. "DX50" finds "DivX", but "dib" without its trailing space, or
        // a five-character code, finds nothing.
        if (key == QLatin1String(entry.handler)) {
            return QString::fromLatin1(entry.name);
        }
    }
    // The fallback is the English word like every other result, so the window translates it in the
    // same way.
    return QString::fromLatin1(unknownCodecName);
}

} // namespace ombrel
