#include "registry/RegistryFileStore.h"

#include "registry/RegistryFileFormat.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {

namespace {

// Writes take a few milliseconds; a writer that cannot get the lock in this time gives up rather
// than hang the program.
constexpr int lockTimeoutMs = 10000;

void reportDamageOnce(const QString& path, const QString& error) {
    static QMutex mutex;
    static QSet<QString> reported;
    const QFileInfo info(path);
    const QString state = QStringLiteral("%1|%2|%3")
                              .arg(info.absoluteFilePath())
                              .arg(info.size())
                              .arg(info.lastModified().toMSecsSinceEpoch());
    QMutexLocker locker(&mutex);
    if (!reported.contains(state)) {
        reported.insert(state);
        qWarning().noquote() << error;
    }
}

// A lock the kernel drops when its holder dies, however it dies: a writer killed at any point,
// even while it takes the lock, leaves nothing that stops the next one. The holder removes the
// lock file before it lets go, so the folder keeps only the settings; whoever was waiting on the
// removed file sees that it locked a file no longer there and starts again on a new one.
class WriterLock {
public:
    explicit WriterLock(QString path) : path_(QFile::encodeName(path)) {}
    ~WriterLock() {
        if (locked_) {
            ::unlink(path_.constData());
        }
        closeFile();
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Polls with short pauses: a write holds the lock for milliseconds, so two busy writers never
    // wait on each other for long.
    bool lockWithin(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        int pauseMs = 1;
        for (;;) {
            if (fd_ < 0) {
                fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd_ < 0) {
                    error_ = errno;
                    return false;
                }
            }
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                if (holdsTheFileAtThePath()) {
                    locked_ = true;
                    return true;
                }
                closeFile();
                continue;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                error_ = errno;
                return false;
            }
            QThread::msleep(pauseMs);
            pauseMs = qMin(pauseMs * 2, 20);
        }
    }

    QString errorText() const {
        if (fd_ < 0) {
            return error_ == EACCES || error_ == EPERM
                       ? QStringLiteral("no permission to create the lock file")
                       : QStringLiteral("the lock file cannot be created");
        }
        return error_ == EWOULDBLOCK ? QStringLiteral("another program holds the lock for too long")
                                     : QString::fromLocal8Bit(std::strerror(error_));
    }

private:
    bool holdsTheFileAtThePath() const {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd_, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    void closeFile() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    QByteArray path_;
    int fd_ = -1;
    bool locked_ = false;
    int error_ = 0;
};

bool keepDamagedCopy(const QString& path, QString& error) {
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy); ++n) {
        copy = base + QStringLiteral("-%1").arg(n);
    }
    if (!QFile::copy(path, copy)) {
        error = QStringLiteral("Registry file %1 is damaged and could not be copied to %2; "
                               "it is left as it is")
                    .arg(path, copy);
        return false;
    }
    qWarning().noquote() << QStringLiteral("Registry file %1 was damaged; it is kept as %2 and "
                                           "a fresh file replaces it")
                                .arg(path, copy);
    return true;
}

bool saveFile(const QString& path, const QByteArray& data, QString& error) {
    QSaveFile file(path);
    // commit() does not see a disk that refuses the bytes still buffered when it closes the file:
    // the cut file would replace the whole one. Flushing first lets the refusal count.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush() ||
        !file.commit()) {
        error =
            QStringLiteral("Registry file %1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

RegistryFileLoad loadRegistryFile(const QString& path, RegistryRoot root) {
    RegistryFileLoad load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(path)) {
            load.status = RegistryFileLoad::Status::Unreadable;
            load.error =
                QStringLiteral("Registry file %1 cannot be read: %2").arg(path, file.errorString());
        }
        return load;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        load.status = RegistryFileLoad::Status::Unreadable;
        load.error =
            QStringLiteral("Registry file %1 cannot be read: %2").arg(path, file.errorString());
        return load;
    }
    RegistryFileParse parse = parseRegistryFile(data, root);
    if (!parse.ok) {
        load.status = RegistryFileLoad::Status::Damaged;
        load.error =
            parse.errorLine > 0
                ? QStringLiteral("Registry file %1 is damaged (line %2: %3)")
                      .arg(path)
                      .arg(parse.errorLine)
                      .arg(parse.error)
                : QStringLiteral("Registry file %1 is damaged (%2)").arg(path, parse.error);
        reportDamageOnce(path, load.error);
        return load;
    }
    load.status = RegistryFileLoad::Status::Loaded;
    load.hive = std::move(parse.hive);
    return load;
}

bool updateRegistryFile(const QString& path, RegistryRoot root,
                        const std::function<bool(RegistryHive&)>& change, QString& error) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("The folder %1 cannot be created").arg(info.absolutePath());
        return false;
    }
    WriterLock lock(path + QStringLiteral(".lock"));
    if (!lock.lockWithin(lockTimeoutMs)) {
        error = QStringLiteral("Registry file %1 cannot be locked: %2").arg(path, lock.errorText());
        return false;
    }
    RegistryFileLoad load = loadRegistryFile(path, root);
    if (load.status == RegistryFileLoad::Status::Unreadable) {
        error = load.error;
        return false;
    }
    if (!change(load.hive)) {
        return true;
    }
    if (load.status == RegistryFileLoad::Status::Damaged && !keepDamagedCopy(path, error)) {
        return false;
    }
    return saveFile(path, formatRegistryFile(load.hive, root), error);
}

} // namespace ombrel
