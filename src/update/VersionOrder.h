#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ombrel {

// Versions written as numbers separated by dots ("1.2.10"), compared number by number from the
// left, a missing number counting as 0. Numbers are compared as digit strings, so no length of
// number overflows.
bool isVersion(const QString& text);
// < 0, 0 or > 0 as `a` comes before, equals or follows `b`; both must be versions.
int compareVersions(const QString& a, const QString& b);

// The version on the first line of a published version file: a byte-order mark, a CR and blanks
// around it are dropped; nothing when that line is no version.
std::optional<QString> publishedVersion(const QByteArray& file);

} // namespace ombrel
