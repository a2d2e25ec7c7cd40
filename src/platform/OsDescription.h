#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace ombrel {

// The operating-system line of the job log: the distribution's PRETTY_NAME, "/", and
// "(Kernel " + the kernel release + ")", as in "Debian GNU/Linux 12
// (bookworm)/(Kernel 6.1.0-18-amd64)". The first of the os-release files that can be read counts;
// without any, or without a PRETTY_NAME in it, the name is "Linux", the default os-release defines.
// Empty when the kernel release cannot be had.
QString osDescription();
QString osDescription(const QStringList& osReleaseFiles);

// The PRETTY_NAME of an os-release text (shell-style assignments, values in quotes or not);
// empty when it has none.
QString prettyNameFromOsRelease(QByteArrayView text);

} // namespace ombrel
