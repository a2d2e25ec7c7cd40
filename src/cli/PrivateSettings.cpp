/*
 * Gives a command-line run its own settings folder. prepare makes the base folder owner-only,
 * removes folders left by ended runs, creates a unique "<pid>-XXXXXX" folder and locks its .lock
 * file. It then copies the user's registry file into the config folder and points two environment
 * variables at the copy. The destructor restores the variables and removes the folder. The flock
 * held on lockFd_ for the object's life tells another run's removeLeftovers that the folder is
 * still in use, together with the kill(pid, 0) test.
 */
#include "cli/PrivateSettings.h"

#include "registry/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ombrel::cli {

namespace {

constexpr char configVariable[] = "OMBREL_USER_CONFIG_DIR";
constexpr char dataVariable[] = "OMBREL_DATA_DIR";

// Keeps "unset" apart from "set but empty", so putBack can restore exactly the state it found.
std::optional<QByteArray> currentValue(const char* variable) {
    if (!qEnvironmentVariableIsSet(variable)) {
        return std::nullopt;
    }
    return qgetenv(variable);
}

void putBack(const char* variable, const std::optional<QByteArray>& value) {
    if (value) {
        qputenv(variable, *value);
    } else {
        qunsetenv(variable);
    }
}

// A relative path yields an empty string, which sends baseFolder to its fallback; the XDG base
// directory rules treat relative paths as invalid.
QString absoluteFolder(const char* variable) {
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

constexpr char lockFileName[] = ".lock";

// A process that no longer exists; one that runs under another user still counts as running.
bool processEnded(qint64 pid) {
    // Signal 0 only checks whether the process exists. A process of another user makes kill fail
    // with EPERM rather than ESRCH, so it counts as running. A pid of 0 never counts as ended.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A run holds the lock of its folder until it ends, and the system lets go of it when the run
// dies in any way. The lock also protects a run whose process id means nothing here: one started
// in another process namespace that shares this user's runtime folder.
bool lockHeld(const QString& folder) {
    const QByteArray lockFile = QFile::encodeName(folder + u'/' + QLatin1String(lockFileName));
    // A folder with no .lock file, as when its run was killed before locking, counts as unlocked.
    const int fd = ::open(lockFile.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // If the non-blocking exclusive attempt succeeds, close releases it again. Only EWOULDBLOCK,
    // meaning another holder has it, counts as held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

QString PrivateSettings::baseFolder() {
    const QString runtime = absoluteFolder("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return runtime + QStringLiteral("/ombrel-cli");
    }
    QString cache = absoluteFolder("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        cache = QDir::homePath() + QStringLiteral("/.cache");
    }
    return cache + QStringLiteral("/ombrel-cli");
}

void PrivateSettings::removeLeftovers(const QString& base) {
    // Only names such as "4711-aB3xYz" (the pid, then the six characters QTemporaryDir puts in
    // place of XXXXXX) are candidates. Every other entry in base is left alone.
    static const QRegularExpression privateFolderName(QStringLiteral("^([0-9]+)-[A-Za-z0-9]{6}$"));
    const QFileInfoList entries =
        QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = privateFolderName.match(entry.fileName());
        if (match.hasMatch() && processEnded(match.captured(1).toLongLong()) &&
            !lockHeld(entry.absoluteFilePath())) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        }
    }
}

PrivateSettings::PrivateSettings() {
    valid_ = prepare();
    // A failed prepare leaves valid_ false, so the destructor leaves the environment untouched.
    // Resetting folder_ lets QTemporaryDir remove whatever folder was already made.
    if (!valid_) {
        folder_.reset();
    }
}

PrivateSettings::~PrivateSettings() {
    if (valid_) {
        putBack(configVariable, previousConfig_);
        putBack(dataVariable, previousData_);
    }
    // The folder, with its .lock file, is removed while the lock is still held; closing lockFd_
    // afterwards releases the lock.
    folder_.reset();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

QString PrivateSettings::configFolder() const {
    return path() + QStringLiteral("/config");
}

QString PrivateSettings::dataFolder() const {
    return path() + QStringLiteral("/data");
}

bool PrivateSettings::prepare() {
    const QString base = baseFolder();
    // mkpath also succeeds when base already exists. The permissions are set every time, so an
    // older base with looser ones is tightened to owner-only.
    if (!QDir().mkpath(base) ||
        !QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error_ = QStringLiteral("cannot make the folder %1 for this run's own settings").arg(base);
        return false;
    }
    removeLeftovers(base);
    // QTemporaryDir replaces the trailing XXXXXX with random characters and creates the folder
    // owner-only. The pid prefix is what removeLeftovers reads back.
    folder_.emplace(base + QStringLiteral("/%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    if (!folder_->isValid()) {
        error_ = QStringLiteral("cannot make a folder for this run's own settings in %1: %2")
                     .arg(base, folder_->errorString());
        return false;
    }
    const QByteArray lockFile = QFile::encodeName(path() + u'/' + QLatin1String(lockFileName));
    lockFd_ = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // If open succeeded but flock failed, lockFd_ stays open and the destructor closes it.
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = QStringLiteral("cannot lock the folder of this run's own settings %1").arg(path());
        return false;
    }
    if (!QDir().mkpath(configFolder()) || !QDir().mkpath(dataFolder())) {
        error_ =
            QStringLiteral("cannot make the folders for this run's own settings in %1").arg(path());
        return false;
    }
    const QString userFile = Registry::defaultFilePath(RegistryRoot::CurrentUser);
    const QString ownFile = QDir(configFolder()).filePath(QFileInfo(userFile).fileName());
    // A user file that does not exist yet is not an error; the run then starts from empty settings
    // in its own folder.
    if (QFileInfo::exists(userFile) && !QFile::copy(userFile, ownFile)) {
        error_ = QStringLiteral("cannot copy the settings %1 for this run").arg(userFile);
        return false;
    }
    // The variables are saved and overwritten only after every step above has succeeded, so a
    // failed prepare never changes the environment.
    previousConfig_ = currentValue(configVariable);
    previousData_ = currentValue(dataVariable);
    qputenv(configVariable, configFolder().toUtf8());
    qputenv(dataVariable, dataFolder().toUtf8());
    return true;
}

} // namespace ombrel::cli
