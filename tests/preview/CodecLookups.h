#pragma once

#include <QString>
#include <QStringList>

namespace ombrel::test {

// A codec lookup that finds XviD installed, so the source is read as the encoding would read it.
inline bool withXvid(const QString&, const QStringList&) {
    return true;
}

} // namespace ombrel::test
