/*
 * Turns the fields of an audio format header into the words the panel shows. A format tag becomes
 * a format word by table lookup, and a channel count becomes a label. Average bytes per second
 * become kilobits, which are snapped to a nominal rate when a band holds them.
 */
#include "source/AudioFormats.h"

#include "platform/Round.h"

#include <array>

namespace ombrel {

namespace {

struct FormatWord {
    std::uint16_t tag;
    const char* word;
};

// Searched front to back. Several tags share one word, and a tag that is not listed, the
// extensible tag included, gives nothing.
constexpr std::array formatWords{
    FormatWord{0x0001, "wav"}, FormatWord{0x0007, "wav"}, FormatWord{0x0037, "mp3"},
    FormatWord{0x0055, "mp3"}, FormatWord{0x02A2, "ogg"}, FormatWord{0x2000, "ac3"},
    FormatWord{0x2001, "dts"}, FormatWord{0x674F, "ogg"}, FormatWord{0x676F, "ogg"},
};

// Encoders produce rates near the nominal ones; each band names the rate it stands for.
struct BitrateBand {
    int from;
    int to;
    int nominal;
};

// The bands leave gaps, so a rate between two of them, such as 80 kb/s, is shown as computed.
constexpr std::array bitrateBands{
    BitrateBand{56, 70, 64},    BitrateBand{88, 103, 96},   BitrateBand{104, 119, 112},
    BitrateBand{120, 138, 128}, BitrateBand{150, 168, 160}, BitrateBand{184, 202, 192},
    BitrateBand{216, 228, 224}, BitrateBand{245, 268, 256}, BitrateBand{310, 330, 320},
    BitrateBand{435, 450, 448}, BitrateBand{495, 520, 512},
};

} // namespace

std::optional<QString> audioFormatWord(std::uint16_t formatTag) {
    for (const FormatWord& entry : formatWords) {
        if (entry.tag == formatTag) {
            return QString::fromLatin1(entry.word);
        }
    }
    return std::nullopt;
}

QString channelText(int channels) {
    switch (channels) {
    case 1:
        return QStringLiteral("1 (mono)");
    case 2:
        return QStringLiteral("2 (stereo)");
    case 5:
        return QStringLiteral("5 (surround)");
    case 6:
        return QStringLiteral("5.1 (surround)");
    default:
        return {};
    }
}

std::int64_t audioKilobitsPerSecond(std::uint32_t averageBytesPerSecond) {
    return Round(averageBytesPerSecond / 1024.0 * 8);
}

QString audioBitrateText(std::uint32_t averageBytesPerSecond) {
    // Example: 16000 bytes per second is 16000 / 1024 × 8 = 125 kilobits, which falls in the
    // 120–138 band, so the text reads "128 kb/s".
    const std::int64_t kilobits = audioKilobitsPerSecond(averageBytesPerSecond);
    for (const BitrateBand& band : bitrateBands) {
        if (kilobits >= band.from && kilobits <= band.to) {
            return QStringLiteral("%1 kb/s").arg(band.nominal);
        }
    }
    return QStringLiteral("%1 kb/s").arg(kilobits);
}

} // namespace ombrel
