/*
 * Manages the single desktop entry file that offers the program for a file type. It finds the
 * user's applications folder from the given environment, writes the entry whole through QSaveFile,
 * and removes it with an absent entry counted as success. It also runs update-desktop-database,
 * when that is found, to refresh the folder's cache.
 */
#include "shellverb/AssociationEntryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace ombrel {

QString applicationsFolder(const QProcessEnvironment& environment) {
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    // An unset, empty or relative XDG_DATA_HOME fails this test and is replaced by HOME's
    // ".local/share"; an empty HOME falls back to QDir's home path.
    if (!dataHome.startsWith(QLatin1Char('/'))) {
        QString home = environment.value(QStringLiteral("HOME"));
        if (home.isEmpty()) {
            home = QDir::homePath();
        }
        dataHome = home + QStringLiteral("/.local/share");
    }
    // cleanPath removes doubled and trailing slashes, so "/d//" gives "/d/applications".
    return QDir::cleanPath(dataHome + QStringLiteral("/applications"));
}

QString associationEntryPath(const QProcessEnvironment& environment) {
    return applicationsFolder(environment) + QLatin1Char('/') + QLatin1String(associationEntryName);
}

bool writeAssociationEntry(const QString& folder, const QByteArray& entry, QString* error) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // QSaveFile writes to a temporary file beside the target and renames it only in commit, so a
    // failure at any step leaves the old entry as it was.
    QSaveFile file(folder + QLatin1Char('/') + QLatin1String(associationEntryName));
    // Flushed before commit(), which does not see a disk that refuses the bytes still buffered.
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.flush() ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool removeAssociationEntry(const QString& folder, QString* error) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(associationEntryName);
    QFile file(path);
    if (file.remove()) {
        return true;
    }
    // Nothing by that name (gone already, or never written) is what was asked for; a dangling
    // link still is a name, and remove() above takes it like any other.
    const QFileInfo left(path);
    if (!left.exists() && !left.isSymLink()) {
        return true;
    }
    *error = file.errorString();
    return false;
}

void refreshDesktopDatabase(const QString& folder, int timeoutMs) {
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (program.isEmpty()) {
        return;
    }
    QProcess process;
    // Standard input and both outputs go to the null device, so the tool can neither wait for
    // input nor write into the caller's streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // A process that failed to start is left alone. One still running after timeoutMs is killed
    // and then waited for, so it does not outlive this call unreaped.
    if (process.waitForStarted() && !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace ombrel
