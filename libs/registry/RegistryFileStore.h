#pragma once

#include "registry/RegistryHive.h"
#include "registry/RegistryValue.h"

#include <QString>
#include <functional>

namespace ombrel {

// Reading and replacing one root's file safely. Readers take no lock (the file is only ever
// replaced by a rename, so a reader sees the old file or the new one, whole); writers hold a
// kernel lock (flock) on a file beside it for the whole read-change-replace, so concurrent writers
// in several processes apply their changes one after the other.
struct RegistryFileLoad {
    enum class Status { Missing, Loaded, Damaged, Unreadable };
    Status status = Status::Missing;
    RegistryHive hive; // empty unless Loaded
    QString error;     // for Damaged and Unreadable, naming the file
};

// A damaged file is reported with qWarning once per process and per state of the file (its size
// and modification time), however often it is read.
RegistryFileLoad loadRegistryFile(const QString& path, RegistryRoot root);

// Locks the file, reads it, lets change() alter the keys and, when change() reports a change,
// writes the new text beside the file and renames it over the old one. A damaged file is copied
// to "<path>.damaged-<yyyyMMdd-hhmmss>" first and the change is applied to an empty root; an
// unreadable file is never replaced. Returns false with error set when it fails.
bool updateRegistryFile(const QString& path, RegistryRoot root,
                        const std::function<bool(RegistryHive&)>& change, QString& error);

} // namespace ombrel
