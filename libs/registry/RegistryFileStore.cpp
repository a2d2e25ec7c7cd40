#include "registry/RegistryFileStore.h"

#include "registry/RegistryFileFormat.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThread>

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

// QLockFile::tryLock(timeout) sleeps 100 ms and more between attempts, far longer than a write
// holds the lock; polling with short pauses keeps two busy writers from waiting on each other.
bool lockWithin(QLockFile& lock, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    int pauseMs = 1;
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(pauseMs);
        pauseMs = qMin(pauseMs * 2, 20);
    }
    return true;
}

QString lockErrorText(const QLockFile& lock) {
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another program holds the lock for too long");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create the lock file");
    default:
        return QStringLiteral("the lock file cannot be created");
    }
}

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
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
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
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lockWithin(lock, lockTimeoutMs)) {
        error =
            QStringLiteral("Registry file %1 cannot be locked: %2").arg(path, lockErrorText(lock));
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
