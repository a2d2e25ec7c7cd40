#include "source/CodecNames.h"

#include <array>

namespace ombrel {

namespace {

struct CodecName {
    const char* handler; // lower case
    const char* name;
};

constexpr std::array codecNames{
    CodecName{"divx", "DivX"},
    CodecName{"dx50", "DivX"},
    CodecName{"div5", "DivX"},
    CodecName{"div4", "DivX;-) v3 Fast"},
    CodecName{"div3", "DivX;-) v3 Low"},
    CodecName{"mp2v", "Microsoft MPEG-4 v1"},
    CodecName{"mp42", "Microsoft MPEG-4 v2"},
    CodecName{"mp43", "Microsoft MPEG-4 v3"},
    CodecName{"wmv1", "WMV 7"},
    CodecName{"wmv2", "WMV 8"},
    CodecName{"wmv3", "WMV 9"},
    CodecName{"vp62", "VP 6.2.x.x"},
    CodecName{"dvsd", "DV"},
    CodecName{"mjpg", "Motion JPEG"},
    CodecName{"mjpa", "Morgan MJPEG"},
    CodecName{"mjpb", "Morgan MJPEG"},
    CodecName{"dib ", "Independent bitmap"},
    CodecName{"ljpg", "Lossless JPEG"},
    CodecName{"hfyu", "HuffYUV"},
    CodecName{"cvid", "Cinepak"},
    CodecName{"fvfw", "ffVfW"},
    CodecName{"hdx4", "HDX4"},
    CodecName{"mp4v", "MPEG-4 Part 2"},
    CodecName{"xvid", "XviD"},
    CodecName{"xvix", "XviD"},
    CodecName{"x264", "H264/AVC"},
    CodecName{"avc1", "H264/AVC"},
    CodecName{"h264", "H264/AVC"},
    CodecName{"3iv1", "3ivx"},
    CodecName{"3iv2", "3ivx"},
    CodecName{"3ivx", "3ivx"},
};

// Only ASCII letters change case: a handler code is bytes, not text in any language.
QString asciiLower(const QString& text) {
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
        if (key == QLatin1String(entry.handler)) {
            return QString::fromLatin1(entry.name);
        }
    }
    return QString::fromLatin1(unknownCodecName);
}

} // namespace ombrel
