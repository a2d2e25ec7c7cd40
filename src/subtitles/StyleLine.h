#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ombrel {

// A colour as the style editors hold it. Files often give colours a transparency in the high
// byte ("&H80000000"); it is kept so that a colour the user did not touch is written back as read.
struct StyleColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0; // 0 is opaque

    // The number a style line stores: red in the low byte, green in the next, blue in the third,
    // the transparency in the high one.
    std::uint32_t styleValue() const {
        return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16 |
               std::uint32_t(alpha) << 24;
    }
    static StyleColour fromStyleValue(std::uint32_t value) {
        return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                std::uint8_t(value >> 24)};
    }
    static StyleColour white() { return {255, 255, 255}; }
    static StyleColour black() { return {}; }
    bool operator==(const StyleColour&) const = default;
};

// What the style editors let the user choose; the starting values are the defaults used when a
// file defines no style.
struct SubtitleStyle {
    QString font = QStringLiteral("Tahoma");
    int size = 22;
    StyleColour primaryColour = StyleColour::white();
    bool outline = true;
    int outlineWidth = 1;
    StyleColour outlineColour = StyleColour::black();
    bool shadow = false;
    int shadowDepth = 1;
    // SSA keeps one colour for the outline and the shadow: this one.
    StyleColour shadowColour = StyleColour::black();
    bool bold = false;
    bool italic = false;
    bool underline = false; // ASS only
    int bottomMargin = 20;
    bool operator==(const SubtitleStyle&) const = default;
};

enum class SubtitleFormat { Ass, Ssa };

// The name every edited style is stored under, and that the styled copy points dialogue at.
inline constexpr char ombrlStyleName[] = "OMBRL";

// The OMBRL style line: "Style: OMBRL," and then 22 more fields for ASS (23 in all), 17 more for
// SSA (18 in all).
QString buildStyleLine(const SubtitleStyle& style, SubtitleFormat format);

// A style line's name: the text between its first blank and its first comma.
QString styleLineName(const QString& line);

// The style a "Dialogue:" line uses: at most 30 characters after its third comma, cut at the first
// comma. Empty when the line has fewer than three commas; `whole` tells whether a comma ended the
// name within those 30 characters.
QString dialogueStyleName(const QString& line, bool* whole = nullptr);

} // namespace ombrel
