#pragma once

#include "subtitles/StyleLine.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ombrel {

// A colour field: "&H" hexadecimal (every "&H" dropped, a trailing "&" allowed, as editors write
// "&H00FFFFFF&") or plain decimal, read as an unsigned 32-bit number so that transparent colours
// ("&H80000000") keep their high byte. Nothing when the text is neither.
std::optional<std::uint32_t> parseStyleColour(const QString& field);

// A numeric field as a whole number: decimals ("1.5") are rounded half away from zero, then the
// value is clamped to [low, high]. Nothing when the text is not a number.
std::optional<int> parseStyleNumber(const QString& field, int low, int high);

// How many fields a style line of the format has, its name included: 23 for ASS, 18 for SSA.
int styleFieldCount(SubtitleFormat format);

// A style line's fields, its name first: the text after the first blank cut at every comma.
// Empty when the line has no blank.
QStringList styleLineFields(const QString& line);

// A style line read into the editors' values. Every field is read before any is used, so a line
// with a faulty field yields an error and no style at all.
struct StyleReading {
    std::optional<SubtitleStyle> style;
    QString name;
    // The text of the first faulty field, for the error box.
    QString faultyField;
    // A line cut short is no style at all.
    bool tooFewFields = false;
};
StyleReading readStyleLine(const QString& line, SubtitleFormat format);

// The style lines the user may choose from: the styles that dialogue lines use (from the second
// to the third-from-last line, each name once, in order of first use), and for each of them, in
// file order, the style lines from the second to the second-to-last whose name field is exactly
// that name and that have all the format's fields.
QStringList styleCandidates(const QStringList& lines, SubtitleFormat format);

// The text of the first dialogue line (what follows its ninth comma), for a sample of the style.
// Empty when the file has none.
QString firstDialogueText(const QStringList& lines);

} // namespace ombrel
