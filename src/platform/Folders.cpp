/*
 * Works out the program's folders on Linux: the data folder from XDG and program environment
 * variables, its fixed sub-folders, the user's media folders, the library search folders from the
 * build's target triplet, and the program's own folder. Each call reads the environment afresh,
 * and only applicationData() creates anything on disk.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ombrel::folders {

namespace {

// An unset, empty or relative value is not absolute and so gives the fallback; an absolute one is
// cleaned, e.g. "/tmp//data/" becomes "/tmp/data".
QString folderFromEnvironment(const char* variable, const QString& fallback) {
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : fallback;
}

} // namespace

QString applicationData() {
    const QString dataHome =
        folderFromEnvironment("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    // OMBREL_DATA_DIR names the data folder itself, with no "Ombrel" appended; the XDG fallback is
    // still worked out first but then goes unused.
    const QString folder =
        folderFromEnvironment("OMBREL_DATA_DIR", dataHome + QStringLiteral("/Ombrel"));
    // mkpath also creates missing parents; its result is ignored, so the path comes back even when
    // creation failed.
    QDir().mkpath(folder);
    return folder;
}

QString jobsFolder() {
    return applicationData() + QStringLiteral("/Jobs");
}

QString previewFolder() {
    return applicationData() + QStringLiteral("/Preview");
}

QString resizingFolder() {
    return applicationData() + QStringLiteral("/Resizing");
}

QString videos() {
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString pictures() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString programFiles() {
    return QStringLiteral("/opt");
}

QString multiarchTriplet() {
#if defined(__x86_64__) && defined(__ILP32__)
    return QStringLiteral("x86_64-linux-gnux32");
#elif defined(__x86_64__)
    return QStringLiteral("x86_64-linux-gnu");
#elif defined(__i386__)
    return QStringLiteral("i386-linux-gnu");
#elif defined(__aarch64__)
    return QStringLiteral("aarch64-linux-gnu");
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
    return QStringLiteral("arm-linux-gnueabihf");
#elif defined(__arm__)
    return QStringLiteral("arm-linux-gnueabi");
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return QStringLiteral("powerpc64le-linux-gnu");
#elif defined(__s390x__)
    return QStringLiteral("s390x-linux-gnu");
#elif defined(__riscv) && __riscv_xlen == 64
    return QStringLiteral("riscv64-linux-gnu");
#elif defined(__loongarch64)
    return QStringLiteral("loongarch64-linux-gnu");
#else
    return QString();
#endif
}

QStringList systemFolders() {
    const QString triplet = multiarchTriplet();
    QStringList folders{QStringLiteral("/usr/local/lib")};
    if (!triplet.isEmpty()) {
        folders << QStringLiteral("/usr/lib/") + triplet << QStringLiteral("/lib/") + triplet;
    }
    folders << QStringLiteral("/usr/lib") << QStringLiteral("/lib");
    return folders;
}

QString programFolder() {
    const QString fromEnvironment = qEnvironmentVariable("OMBREL_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty()) {
        // A relative value is resolved against the current folder.
        return QDir(fromEnvironment).absolutePath();
    }
    // /proc/self/exe links to the running executable's resolved path; the folder holding it is
    // taken.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString findInFolders(const QString& name, const QStringList& folders) {
    // The current folder is always tried before the given ones, so a file there wins.
    const QStringList candidates = QStringList{QDir::currentPath()} + folders;
    for (const QString& folder : candidates) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return QString();
}

} // namespace ombrel::folders
