/*
 * Checks that codecNameForHandler turns four-character handler codes into display names, matching
 * them whatever their letter case, and gives the word "unknown" for every code outside its table.
 * The first test walks a table of known codes; the second tries near misses that must fall
 * through.
 */
#include "source/CodecNames.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Several codes appear in two spellings that differ only in case, and several different codes
// share one name, so the table checks both the case folding and the many-to-one mapping.
TEST(CodecNames, MapsEveryKnownHandlerCodeInAnyCase) {
    const struct {
        const char* handler;
        const char* name;
    } cases[] = {
        {"divx", "DivX"},
        {"DX50", "DivX"},
        {"Div5", "DivX"},
        {"DIV4", "DivX;-) v3 Fast"},
        {"DIV3", "DivX;-) v3 Low"},
        {"MP2V", "Microsoft MPEG-4 v1"},
        {"MP42", "Microsoft MPEG-4 v2"},
        {"MP43", "Microsoft MPEG-4 v3"},
        {"WMV1", "WMV 7"},
        {"WMV2", "WMV 8"},
        {"WMV3", "WMV 9"},
        {"VP62", "VP 6.2.x.x"},
        {"dvsd", "DV"},
        {"MJPG", "Motion JPEG"},
        {"mjpa", "Morgan MJPEG"},
        {"MJPB", "Morgan MJPEG"},
        {"DIB ", "Independent bitmap"},
        {"LJPG", "Lossless JPEG"},
        {"HFYU", "HuffYUV"},
        {"cvid", "Cinepak"},
        {"FVFW", "ffVfW"},
        {"HDX4", "HDX4"},
        {"MP4V", "MPEG-4 Part 2"},
        {"XVID", "XviD"},
        {"XviX", "XviD"},
        {"X264", "H264/AVC"},
        {"avc1", "H264/AVC"},
        {"H264", "H264/AVC"},
        {"h264", "H264/AVC"},
        {"3IV1", "3ivx"},
        {"3iv2", "3ivx"},
        {"3IVX", "3ivx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codecNameForHandler(QString::fromLatin1(c.handler)).toStdString(), c.name)
            << c.handler;
    }
}

// The misses: an unknown code, a known code short of its trailing space, the same code with one
// space too many, an empty string, a letter that only looks like a capital I, and four zero bytes.
TEST(CodecNames, GivesTheEnglishWordUnknownForAnyOtherCode) {
    for (const QString& handler :
         {QStringLiteral("FMP4"), QStringLiteral("dib"), QStringLiteral("xvid "), QString(),
          QStringLiteral("DİV3"), QString::fromLatin1("\0\0\0\0", 4)}) {
        EXPECT_EQ(codecNameForHandler(handler), "unknown") << handler.toStdString();
    }
}

} // namespace
} // namespace ombrel
