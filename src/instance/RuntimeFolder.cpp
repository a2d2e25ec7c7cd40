#include "instance/RuntimeFolder.h"

#include "i18n/Marker.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::instance {

namespace {

bool privateToUs(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString privateRuntimeFolder(QString* whyNot) {
    // The desktop session makes this folder for the user; it may be reached through a link.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime.startsWith(u'/') && ::stat(QFile::encodeName(runtime).constData(), &info) == 0 &&
        privateToUs(info)) {
        return QDir::cleanPath(runtime);
    }

    // In the shared temporary folder anyone may have made the name first, so the folder is only
    // used when it is really ours: lstat, not stat, so a planted link is refused.
    const QString own =
        QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/ombrel-%1").arg(geteuid());
    const QByteArray ownName = QFile::encodeName(own);
    if (::mkdir(ownName.constData(), 0700) == 0) {
        ::chmod(ownName.constData(), 0700); // whatever the umask took away
    } else if (errno != EEXIST) {
        if (whyNot) {
            *whyNot = tr_("Cannot create the folder %1: %2").arg(own, systemError(errno));
        }
        return {};
    }
    if (::lstat(ownName.constData(), &info) != 0) {
        if (whyNot) {
            *whyNot = tr_("Cannot read the folder %1: %2").arg(own, systemError(errno));
        }
        return {};
    }
    if (!privateToUs(info)) {
        if (whyNot) {
            *whyNot =
                tr_("The folder %1 is not a private folder of this user (mode 0700).").arg(own);
        }
        return {};
    }
    return own;
}

} // namespace ombrel::instance
