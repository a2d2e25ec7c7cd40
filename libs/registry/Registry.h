#pragma once

#include "registry/RegistryValue.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ombrel {

class RegistryHive;

// Keys are addressed by backslash paths ("Software\Ombrel\Cropping"); key and value names compare
// without regard to case, as the Windows registry does, and keep the spelling of their first
// creation. The empty value name is the key's default value. Each root is one text file in the
// REGEDIT4 syntax (RegistryFileFormat.h). Every write locks the file, re-reads it, changes it and
// replaces it in one rename, so two processes writing at once lose nothing and a crash never
// leaves half a file. Reads take no lock: the rename makes every reader see a whole file.
// A damaged file is reported once, reads as empty, and is kept aside as a copy
// ("<file>.damaged-<yyyyMMdd-hhmmss>") before the first write replaces it with a fresh one.
class Registry {
public:
    explicit Registry(RegistryRoot root);
    // Tests point a root at a file of their own.
    Registry(RegistryRoot root, const QString& filePath);

    // HKEY_CURRENT_USER: $XDG_CONFIG_HOME/Ombrel/HKEY_CURRENT_USER.reg ($XDG_CONFIG_HOME being
    // ~/.config when unset, empty or relative), or the same name in the folder that
    // $OMBREL_USER_CONFIG_DIR names when it is an absolute path: a run that must not change the
    // user's settings works on a copy of them there, and its child processes inherit it.
    // HKEY_LOCAL_MACHINE: /etc/xdg/Ombrel/HKEY_LOCAL_MACHINE.reg, or the same name in the folder
    // that $OMBREL_SYSTEM_CONFIG_DIR names when it is set.
    static QString defaultFilePath(RegistryRoot root);

    RegistryRoot root() const { return root_; }
    QString filePath() const { return filePath_; }

    bool keyExists(const QString& key) const;
    bool valueExists(const QString& key, const QString& name) const;
    QStringList subKeys(const QString& key) const;
    QStringList valueNames(const QString& key) const;

    std::optional<RegistryValue> readValue(const QString& key, const QString& name) const;
    std::optional<QString> readString(const QString& key, const QString& name) const;
    std::optional<quint32> readDWord(const QString& key, const QString& name) const;
    std::optional<QByteArray> readBinary(const QString& key, const QString& name) const;
    // Reads with a fallback for a missing value or one of another type.
    QString readString(const QString& key, const QString& name, const QString& fallback) const;
    // A DWORD read as the signed 32-bit integer a Windows program keeps in it: 0xffffffff reads
    // as -1. readDWord gives the unsigned number.
    qint64 readInteger(const QString& key, const QString& name, qint64 fallback) const;

    // Each write returns false (and sets lastError) when the file cannot be written, the root is
    // read-only, or a name cannot be stored (a control character in a key or value name, a text
    // that is not valid Unicode). Writing a value creates its key and the keys above it. A write
    // that changes nothing leaves the file alone.
    bool createKey(const QString& key);
    bool writeValue(const QString& key, const QString& name, const RegistryValue& value);
    bool writeString(const QString& key, const QString& name, const QString& text);
    bool writeDWord(const QString& key, const QString& name, quint32 value);
    bool writeBinary(const QString& key, const QString& name, const QByteArray& bytes);
    // A group of values written together in one replacement of the file.
    bool writeValues(const QString& key, const QList<QPair<QString, RegistryValue>>& values);
    // Deleting a missing value or key succeeds.
    bool deleteValue(const QString& key, const QString& name);
    // Deletes the key with all its sub-keys. The root itself (an empty path) is refused.
    bool deleteKey(const QString& key);

    // Why the last call failed, or why its read found nothing in a file that exists (damaged,
    // unreadable); empty after a call that went well.
    QString lastError() const { return lastError_; }

private:
    RegistryHive load() const;
    bool update(const std::function<bool(RegistryHive&)>& change);
    bool checkKeyPath(const QString& key);

    RegistryRoot root_;
    QString filePath_;
    mutable QString lastError_;
};

} // namespace ombrel
