#include "subtitles/SubtitleFileCheck.h"

#include "i18n/Marker.h"
#include "subtitles/SubtitleText.h"

#include <QFileInfo>

namespace ombrel {

SubtitleFileCheck checkSubtitleFile(const QString& path) {
    SubtitleFileCheck check;
    const std::optional<QStringList> lines = readSubtitleLines(path);
    if (!lines || lines->size() < 2) {
        check.refusal = N_("This file has invalid format!");
        return check;
    }
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension != u".ssa" && extension != u".ass") {
        check.accepted = true;
        return check;
    }
    bool dialogue = false;
    bool format = false;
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
