/*
 * Resolves the paths of documents kept in several languages, preferring the file for the
 * interface's language and falling back to the English one. programDocument maps each document
 * kind to its folder, stem and extension below the program's Documents folder, then hands them to
 * localizedFile.
 */
#include "shell/LocalizedFile.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel {

QString localizedFile(const QString& folder, const QString& stem, const QString& extension,
                      const QString& languageCode) {
    const QDir dir(folder);
    if (!languageCode.isEmpty()) {
        const QString localized = dir.filePath(stem + u'_' + languageCode + extension);
        // Only an existing regular file is accepted; a missing file, or a folder of that name,
        // falls back to English.
        if (QFileInfo(localized).isFile()) {
            return localized;
        }
    }
    // The English path is returned without a check, so callers must cope with a file that does not
    // exist.
    return dir.filePath(stem + QStringLiteral("_en") + extension);
}

QString programDocument(const QString& programFolder, ProgramDocument document,
                        const QString& languageCode) {
    const QDir documents(QDir(programFolder).filePath(QStringLiteral("Documents")));
    switch (document) {
    case ProgramDocument::Thanks:
        return localizedFile(documents.filePath(QStringLiteral("Thanks")), QStringLiteral("Thanks"),
                             QStringLiteral(".txt"), languageCode);
    case ProgramDocument::Changelog:
        return localizedFile(documents.filePath(QStringLiteral("Changelog")),
                             QStringLiteral("Changelog"), QStringLiteral(".txt"), languageCode);
    case ProgramDocument::TranslationGuide:
        // TranslationGuide breaks out to the return below, which also serves any value outside the
        // three and yields "Translation/Guide_<code>.html".
        break;
    }
    return localizedFile(documents.filePath(QStringLiteral("Translation")), QStringLiteral("Guide"),
                         QStringLiteral(".html"), languageCode);
}

} // namespace ombrel
