#include "subtitles/StyledCopy.h"

#include "subtitles/StyleLine.h"
#include "subtitles/SubtitleText.h"

#include <QSet>
#include <QStringMatcher>

namespace ombrel {

namespace {

const QString styleMark = QStringLiteral("Style: ");
const QString dialogueMark = QStringLiteral("Dialogue:");
const QString formatNameMark = QStringLiteral("Format: Name,");
const QString playResXMark = QStringLiteral("PlayResX:");
const QString playResYMark = QStringLiteral("PlayResY:");
const QString scriptTypeMark = QStringLiteral("ScriptType:");

// Every line of a long file is searched for each mark: a matcher skips ahead by the mark's
// length where a plain search looks at every character.
class Mark {
public:
    explicit Mark(const QString& text) : matcher_(text) {}
    bool in(const QString& line) const { return matcher_.indexIn(line) >= 0; }

private:
    QStringMatcher matcher_;
};

const Mark style(styleMark);
const Mark dialogue(dialogueMark);
const Mark formatName(formatNameMark);
const Mark playResX(playResXMark);
const Mark playResY(playResYMark);
const Mark scriptType(scriptTypeMark);

// The style names the file defines. Its last two lines are left out: no style section ends a
// file, and a style line there would be dialogue text quoting one.
QSet<QString> definedStyles(const QStringList& lines) {
    QSet<QString> names;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (style.in(lines[i])) {
            const QString name = styleLineName(lines[i]);
            if (!name.isEmpty()) {
                names.insert(name);
            }
        }
    }
    return names;
}

// Where a dialogue line's style field begins and how long it is; the field runs from the third
// comma to the fourth (or to the end of the line).
struct FieldSpan {
    qsizetype start = -1;
    qsizetype length = 0;
};

FieldSpan styleField(const QString& line) {
    qsizetype position = -1;
    for (int comma = 0; comma < 3; ++comma) {
        position = line.indexOf(u',', position + 1);
        if (position < 0) {
            return {};
        }
    }
    const qsizetype end = line.indexOf(u',', position + 1);
    return {position + 1, (end < 0 ? line.size() : end) - position - 1};
}

QString redirectDialogue(const QString& line, const QString& oldStyleName,
                         const QSet<QString>& defined) {
    const FieldSpan field = styleField(line);
    if (field.start < 0) {
        return line;
    }
    // Views and one new string per redirected line: a film has tens of thousands of them.
    const QStringView style = QStringView(line).mid(field.start, field.length);
    const bool keep =
        !oldStyleName.isEmpty() && style != oldStyleName && defined.contains(style.toString());
    if (keep || style.isEmpty()) {
        return line;
    }
    const QLatin1String ombrl(ombrlStyleName);
    QString redirected;
    redirected.reserve(line.size() - field.length + ombrl.size());
    redirected.append(QStringView(line).left(field.start));
    redirected.append(ombrl);
    redirected.append(QStringView(line).mid(field.start + field.length));
    return redirected;
}

qsizetype firstSectionHeader(const QStringList& lines, const QString& header) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(header, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

QStringList styledCopyLines(const QStringList& lines, const QString& newStyleLine,
                            const QString& oldStyleName, int width, int height) {
    const QSet<QString> defined = definedStyles(lines);
    QStringList copy;
    copy.reserve(lines.size() + 3);
    bool hadPlayResX = false;
    // Where the last format and script type lines stand, found in the same pass: a long file
    // is thousands of dialogue lines, read once.
    qsizetype lastFormatName = -1;
    qsizetype lastScriptType = -1;
    for (const QString& line : lines) {
        if (playResX.in(line)) {
            hadPlayResX = true;
            copy << playResXMark + u' ' + QString::number(width);
        } else if (playResY.in(line)) {
            copy << playResYMark + u' ' + QString::number(height);
        } else if (dialogue.in(line)) {
            copy << redirectDialogue(line, oldStyleName, defined);
        } else {
            copy << line;
        }
        // The rewritten resolution lines hold neither mark; a dialogue line may quote them.
        if (formatName.in(copy.constLast())) {
            lastFormatName = copy.size() - 1;
        }
        if (scriptType.in(copy.constLast())) {
            lastScriptType = copy.size() - 1;
        }
    }

    const qsizetype styleAt = lastFormatName + 1;
    copy.insert(styleAt, newStyleLine);
    if (lastScriptType >= styleAt) {
        ++lastScriptType;
    }
    if (!hadPlayResX) {
        // Renderers read the resolution only in the script's header section; a file that names
        // no script type gets it at the head of that section instead.
        qsizetype resolutionAt = lastScriptType + 1;
        if (resolutionAt == 0) {
            const qsizetype header = firstSectionHeader(copy, QStringLiteral("[Script Info]"));
            resolutionAt = header >= 0 ? header + 1 : styleAt;
        }
        copy.insert(resolutionAt, playResYMark + u' ' + QString::number(height));
        copy.insert(resolutionAt, playResXMark + u' ' + QString::number(width));
    }
    return copy;
}

bool writeStyledCopy(const QString& sourcePath, const QString& newStyleLine,
                     const QString& oldStyleName, const QString& destinationPath, int width,
                     int height, QString* error) {
    const std::optional<QStringList> lines = readSubtitleLines(sourcePath, error);
    if (!lines) {
        return false;
    }
    return writeSubtitleLines(
        destinationPath, styledCopyLines(*lines, newStyleLine, oldStyleName, width, height), error);
}

} // namespace ombrel
