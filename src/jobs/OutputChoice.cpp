/*
 * Checks and shapes the output path of a job. It proposes a name from the source, tests a chosen
 * path first against the source and then against characters a command cannot hold, and stores the
 * chosen folder in the registry. acceptOutputChoice writes that folder only after both checks
 * pass, so a refused choice leaves the stored folder as it was.
 */
#include "jobs/OutputChoice.h"

#include "jobs/SameFile.h"
#include "jobs/SettingsKeys.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"

#include <QFileInfo>

namespace ombrel {

QString proposedOutputName(const QString& sourcePath, const QString& translatedNew) {
    // std::min keeps chopped from asking for more characters than the name has: "abc" loses all
    // three and leaves only the suffix and ".avi".
    const QString name = QFileInfo(sourcePath).fileName();
    return name.chopped(std::min<qsizetype>(4, name.size())) + translatedNew +
           QStringLiteral(".avi");
}

bool pathCarriable(const QString& path) {
    for (const QChar c : path) {
        if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}

QString uncarriablePathWarning(MessagesInfo& messages, const QString& path) {
    QString shown = path;
    // Line breaks are shown as spaces so the named path stays on one line of the message; double
    // quotes and the Unicode separators are shown as they are.
    shown.replace(u'\r', u' ').replace(u'\n', u' ');
    return messages
        .translate(
            N_("The path %s contains a double quote or a line break.\r\nOmbrel cannot pass such a "
               "path to the programs it runs. Please, rename the file or choose a different one."))
        .replace(QStringLiteral("%s"), shown);
}

QString withAviExtension(const QString& path) {
    // The match ignores case, so "FILM.AVI" is kept unchanged, while "film.avi.mkv" gains ".avi".
    if (path.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive)) {
        return path;
    }
    return path + QStringLiteral(".avi");
}

QString sameFileWarning(MessagesInfo& messages) {
    return messages.translate(N_("Your source and target files have the same names.\r\nPlease, "
                                 "use a different name for your output!"));
}

std::optional<QString> acceptOutputChoice(const QString& chosenPath, const QString& sourcePath,
                                          MessagesInfo& messages, Registry& settings) {
    if (sameFile(chosenPath, sourcePath)) {
        messages.warning(sameFileWarning(messages));
        return std::nullopt;
    }
    if (!pathCarriable(chosenPath)) {
        messages.warning(uncarriablePathWarning(messages, chosenPath));
        return std::nullopt;
    }
    QString folder = QFileInfo(chosenPath).path();
    // QFileInfo::path gives "/" for a file in the root, so the slash is added only when it is
    // absent and is never doubled.
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    settings.writeString(QString::fromLatin1(ombrelSettingsKey),
                         QStringLiteral("Initial Save directory"), folder);
    return chosenPath;
}

} // namespace ombrel
