// Feeds arbitrary bytes to the subtitle readers as a chosen ".ass" file: the checks of "Load
// subtitles", the style lines the editors offer and read, and the styled copy a job renders.
// Subtitle files come from anywhere, so none may crash them, a refusal must give its reason,
// and a style the editors read must be written back in a line that reads as the same style.

#include "FuzzInputs.h"
#include "subtitles/StyleReading.h"
#include "subtitles/StyledCopy.h"
#include "subtitles/SubtitleFileCheck.h"
#include "subtitles/SubtitleText.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace ombrel;
using ombrel::fuzz::require;

const QTemporaryDir& scratchFolder() {
    static const QTemporaryDir folder;
    require(folder.isValid());
    return folder;
}

QString writeChosenFile(const QByteArray& bytes) {
    const QString path = scratchFolder().filePath(QStringLiteral("chosen.ass"));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes) == bytes.size());
    return path;
}

void readStyles(const QStringList& lines, SubtitleFormat format) {
    for (const QString& line : lines) {
        readStyleLine(line, format);
        dialogueStyleName(line);
    }
    for (const QString& candidate : styleCandidates(lines, format)) {
        const StyleReading reading = readStyleLine(candidate, format);
        require(!reading.tooFewFields);
        if (!reading.style) {
            continue;
        }
        const StyleReading again = readStyleLine(buildStyleLine(*reading.style, format), format);
        require(again.style == reading.style);
    }
}

} // namespace

void ombrel::fuzz::readSubtitleInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeChosenFile(bytes);
    const SubtitleFileCheck check = checkSubtitleFile(path);
    require(check.accepted == check.refusal.isEmpty());
    require(!check.styleable || check.accepted);

    const std::optional<QStringList> lines = readSubtitleLines(path);
    require(lines.has_value());
    readStyles(*lines, SubtitleFormat::Ass);
    readStyles(*lines, SubtitleFormat::Ssa);
    firstDialogueText(*lines);

    const QString styleLine = buildStyleLine(SubtitleStyle{}, SubtitleFormat::Ass);
    const QStringList candidates = styleCandidates(*lines, SubtitleFormat::Ass);
    const QString oldStyle = candidates.isEmpty() ? QString() : styleLineName(candidates.front());
    require(styledCopyLines(*lines, styleLine, oldStyle, 640, 480).contains(styleLine));

    QString error;
    const QString copy = scratchFolder().filePath(QStringLiteral("styled.ass"));
    if (!writeStyledCopy(path, styleLine, oldStyle, copy, 640, 480, &error)) {
        require(!error.isEmpty());
    }
}
