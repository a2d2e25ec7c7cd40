/*
 * Reads SSA and ASS style lines back into the editors' values, and finds the style lines and the
 * sample text the user picks from. readStyleLine splits a line with styleLineFields, picks the
 * field positions for the format, and parses each value with parseStyleNumber or parseStyleColour.
 * styleCandidates pairs the style names that dialogue lines use, found with dialogueStyleName,
 * with full style lines of those names.
 */
#include "subtitles/StyleReading.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <limits>

namespace ombrel {

namespace {

const QString styleMark = QStringLiteral("Style: ");
const QString dialogueMark = QStringLiteral("Dialogue:");

// Where each value sits in a style line, the name being field 0.
struct FieldPositions {
    int font;
    int size;
    int primaryColour;
    int outlineColour;
    int backColour;
    int bold;
    int italic;
    int underline; // -1: the format has none
    int outline;
    int shadow;
    int marginV;
};

// Every position must stay below styleFieldCount for its format, since readStyleLine indexes
// fields after checking only that count.
constexpr FieldPositions assFields{1, 2, 3, 5, 6, 7, 8, 9, 16, 17, 21};
// SSA has one colour for the outline and the shadow: the back colour.
constexpr FieldPositions ssaFields{1, 2, 3, 6, 6, 7, 8, -1, 10, 11, 15};

constexpr int minimumSize = 8;
constexpr int maximumSize = 36;
constexpr int maximumEdge = 4;
constexpr int maximumMargin = 200;

} // namespace

std::optional<std::uint32_t> parseStyleColour(const QString& field) {
    QString text = field.trimmed();
    bool ok = false;
    qulonglong value = 0;
    // "&H00FFFFFF&" becomes "00FFFFFF", which is 16777215; "&H80000000" keeps its high byte;
    // "&H1FFFFFFFF" is over 32 bits and gives nothing.
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        text.remove(QLatin1String("&H"), Qt::CaseInsensitive);
        if (text.endsWith(u'&')) {
            text.chop(1);
        }
        value = text.toULongLong(&ok, 16);
    } else {
        value = text.toULongLong(&ok, 10);
    }
    if (!ok || text.isEmpty() || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return std::uint32_t(value);
}

std::optional<int> parseStyleNumber(const QString& field, int low, int high) {
    bool ok = false;
    // The C locale makes "1.5" a number and "1,5" not one, whatever the user's locale.
    const double value = QLocale::c().toDouble(field.trimmed(), &ok);
    // A NaN would fail both bound comparisons below and reach the int cast, so non-finite values
    // are refused here.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Halves go away from zero, so 2.5 gives 3. A size of "7.4" rounds to 7 and is raised to 8,
    // and "40" is lowered to 36.
    const double rounded = std::round(value);
    if (rounded < low) {
        return low;
    }
    if (rounded > high) {
        return high;
    }
    return int(rounded);
}

int styleFieldCount(SubtitleFormat format) {
    return format == SubtitleFormat::Ass ? 23 : 18;
}

QStringList styleLineFields(const QString& line) {
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0) {
        return {};
    }
    return line.mid(blank + 1).split(u',');
}

StyleReading readStyleLine(const QString& line, SubtitleFormat format) {
    StyleReading reading;
    const QStringList fields = styleLineFields(line);
    if (fields.size() < styleFieldCount(format)) {
        reading.tooFewFields = true;
        return reading;
    }
    reading.name = fields[0];
    const FieldPositions& at = format == SubtitleFormat::Ass ? assFields : ssaFields;

    bool faulty = false;
    const auto number = [&](int position, int low, int high) {
        const std::optional<int> value = parseStyleNumber(fields[position], low, high);
        if (!value && !faulty) {
            faulty = true;
            reading.faultyField = fields[position];
        }
        // The fallback only lets reading go on; the style of a faulty line is dropped at the end.
        return value.value_or(low);
    };
    const auto colour = [&](int position) {
        const std::optional<std::uint32_t> value = parseStyleColour(fields[position]);
        if (!value && !faulty) {
            faulty = true;
            reading.faultyField = fields[position];
        }
        return StyleColour::fromStyleValue(value.value_or(0));
    };
    // An edge of 0 (or less, or a fraction that rounds to 0) switches it off; a wider one is
    // clamped to what the editor offers.
    const auto edge = [&](int position, bool& on, int& width) {
        // "0.4" rounds to 0 and "-3" stays negative, so both are off with width 1; "7" is clamped
        // to 4 and is on.
        const int value = number(position, std::numeric_limits<int>::min(), maximumEdge);
        on = value > 0;
        width = on ? value : 1;
    };

    SubtitleStyle style;
    // The values are read in this order, so faultyField holds the first bad one among size,
    // primary colour, margin, shadow, back colour, outline and outline colour, not the first bad
    // one in the line.
    style.font = fields[at.font];
    style.size = number(at.size, minimumSize, maximumSize);
    style.primaryColour = colour(at.primaryColour);
    style.bottomMargin = number(at.marginV, 0, maximumMargin);
    edge(at.shadow, style.shadow, style.shadowDepth);
    style.shadowColour = colour(at.backColour);
    edge(at.outline, style.outline, style.outlineWidth);
    style.outlineColour = colour(at.outlineColour);
    // Only "-1" turns a flag on; any other text reads as off and is never faulty.
    style.bold = fields[at.bold] == u"-1";
    style.italic = fields[at.italic] == u"-1";
    style.underline = at.underline >= 0 && fields[at.underline] == u"-1";
    if (!faulty) {
        reading.style = style;
    }
    return reading;
}

QStringList styleCandidates(const QStringList& lines, SubtitleFormat format) {
    QStringList used;
    QSet<QString> seen;
    // qsizetype is signed, so size() - 3 can go below 1 and a file of fewer than four lines yields
    // no candidates.
    for (qsizetype i = 1; i <= lines.size() - 3; ++i) {
        if (lines[i].contains(dialogueMark)) {
            const QString name = dialogueStyleName(lines[i]);
            if (!seen.contains(name)) {
                seen.insert(name);
                used << name;
            }
        }
    }
    QStringList candidates;
    for (const QString& name : used) {
        for (qsizetype i = 1; i < lines.size() - 1; ++i) {
            if (!lines[i].contains(styleMark)) {
                continue;
            }
            const QStringList fields = styleLineFields(lines[i]);
            if (fields.size() >= styleFieldCount(format) && fields[0] == name) {
                candidates << lines[i];
            }
        }
    }
    return candidates;
}

QString firstDialogueText(const QStringList& lines) {
    for (const QString& line : lines) {
        if (!line.contains(dialogueMark)) {
            continue;
        }
        qsizetype position = -1;
        // The ninth comma ends the effect field, and commas after it are kept: "Dialogue:
        // 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello, world" gives "Hello, world". A dialogue
        // line with fewer commas is passed over for the next one.
        for (int comma = 0; comma < 9 && (position = line.indexOf(u',', position + 1)) >= 0;
             ++comma) {
            if (comma == 8) {
                return line.mid(position + 1);
            }
        }
    }
    return {};
}

} // namespace ombrel
