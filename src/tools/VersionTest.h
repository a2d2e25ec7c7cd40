#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ombrel {

// A product version read as numbers separated by dots ("1.5.10.1"); nothing when any part is not
// a plain decimal number.
std::optional<QList<quint64>> versionNumbers(const QString& productVersion);

// Whether `productVersion` reads as numbers and is `minimum` or later, the numbers compared in
// order (a missing number counts as 0).
bool versionAtLeast(const QString& productVersion, const QList<quint64>& minimum);

// The oldest VirtualDubMod whose job lists and notices this program knows.
inline const QList<quint64> minimumVirtualDubModVersion{1, 5, 10, 1};

// The test every VirtualDubMod passes before it is used: its product version is 1.5.10.1 or
// later. A file without a version note, or whose version does not read as numbers, fails.
bool passesVirtualDubModVersionTest(const QString& executablePath);

} // namespace ombrel
