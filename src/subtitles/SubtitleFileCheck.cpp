/*
 * Decides whether a chosen subtitle file is accepted and whether the style editor may restyle it.
 * The file's bytes are read once, refused when unreadable or binary, then decoded and split into
 * lines; only after that does the extension matter. Files that are not `.ass` or `.ssa` are
 * accepted on line count alone, while those two must also show SubStation Alpha markers.
 */
#include "subtitles/SubtitleFileCheck.h"

#include "i18n/Marker.h"
#include "subtitles/SubtitleText.h"

#include <QFile>
#include <QFileInfo>

namespace ombrel {

// The search runs on the file name only, and the result keeps the dot: "a.b.ass" gives ".ass" and
// "/my.films/subs" gives an empty text.
QString subtitleExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

std::optional<SubtitleFormat> styleableFormat(const QString& path) {
    const QString extension = subtitleExtension(path);
    // The comparison is case-sensitive, so ".ASS" gives nothing and such a file is accepted as
    // plain text, not styleable.
    if (extension == u".ass") {
        return SubtitleFormat::Ass;
    }
    if (extension == u".ssa") {
        return SubtitleFormat::Ssa;
    }
    return std::nullopt;
}

SubtitleFileCheck checkSubtitleFile(const QString& path) {
    SubtitleFileCheck check;
    QFile file(path);
    // Only a regular file is read: a named pipe would wait for a writer, a device may never end.
    const bool readable = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    const QByteArray bytes = readable ? file.readAll() : QByteArray();
    const std::optional<QStringList> lines =
        readable && !looksBinary(bytes)
            ? std::optional(splitSubtitleLines(decodeSubtitleText(bytes)))
            : std::nullopt;
    // An empty optional means unreadable or binary; a single line fails as well.
    if (!lines || lines->size() < 2) {
        check.refusal = N_("This file has invalid format!");
        return check;
    }
    if (!styleableFormat(path)) {
        check.accepted = true;
        return check;
    }
    bool dialogue = false;
    bool format = false;
    // The loop starts at the second line, and each flag stays set once seen, so the two markers
    // may come in any order.
    for (qsizetype i = 1; i < lines->size(); ++i) {
        dialogue = dialogue || lines->at(i).contains(QStringLiteral("Dialogue:"));
        format = format || lines->at(i).contains(QStringLiteral("Format: Name,"));
    }
    if (!dialogue || !format) {
        check.refusal = N_("This is not valid SubStation Alpha file!");
        return check;
    }
    check.accepted = true;
    check.styleable = true;
    return check;
}

} // namespace ombrel
