/*
 * Takes the extension from the file name alone, so "/a.b/c" gives empty and "x.tar.gz" gives
 * ".gz".
 */
#include "jobs/FileExtension.h"

#include <QFileInfo>

namespace ombrel {

QString fileExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace ombrel
