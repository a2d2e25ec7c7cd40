/*
 * Keeps the open dialog's starting folder in the program's settings key. Reading falls back to the
 * videos folder when nothing is stored; storing saves the folder of the analysed source.
 */
#include "shell/OpenFolders.h"

#include "platform/Folders.h"
#include "registry/Registry.h"
#include "tools/VirtualDubModSearch.h"

#include <QFileInfo>

namespace ombrel {

namespace {
constexpr char openDirectorySetting[] = "Initial Open directory";
}

QString initialOpenDirectory(const Registry& settings) {
    const QString stored =
        settings.readString(QString::fromLatin1(ombrelSettingsKey),
                            QString::fromLatin1(openDirectorySetting), QString());
    return stored.isEmpty() ? folders::videos() : stored;
}

bool storeOpenDirectory(Registry& settings, const QString& sourcePath) {
    // absolutePath gives the file's folder, so "/v/a.avi" is stored as "/v/"; the root "/" already
    // ends in a slash and is not doubled.
    QString folder = QFileInfo(sourcePath).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return settings.writeString(QString::fromLatin1(ombrelSettingsKey),
                                QString::fromLatin1(openDirectorySetting), folder);
}

} // namespace ombrel
