#pragma once

#include "registry/RegistryValue.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace ombrel {

// The keys and values of one registry root held in memory. Key paths are lists of key names
// below the root (an empty list is the root itself). Key and value names compare without regard
// to case; the spelling of a name's first creation is kept. Values keep the order in which they
// were created; sub-keys are listed in name order, as the registry lists them.
class RegistryHive {
public:
    struct Key {
        QString name;
        QList<QPair<QString, RegistryValue>> values;
        std::vector<Key> subKeys;
    };

    // "Software\Ombrel\Cropping" -> {"Software", "Ombrel", "Cropping"}; empty parts (leading,
    // trailing or doubled backslashes) are dropped.
    static QStringList splitPath(const QString& path);
    static bool namesEqual(const QString& a, const QString& b);

    const Key* findKey(const QStringList& path) const;
    const RegistryValue* findValue(const QStringList& path, const QString& name) const;
    QStringList subKeyNames(const QStringList& path) const;
    QStringList valueNames(const QStringList& path) const;

    // Each change returns whether the hive changed, so that an idle write leaves the file alone.
    bool createKey(const QStringList& path);
    bool setValue(const QStringList& path, const QString& name, const RegistryValue& value);
    bool deleteValue(const QStringList& path, const QString& name);
    // Deletes the key with all its sub-keys; the root itself is emptied instead.
    bool deleteKey(const QStringList& path);

    const Key& rootKey() const { return root_; }
    // Sub-keys sorted without regard to case, the order in which a file lists them.
    static std::vector<const Key*> sortedSubKeys(const Key& key);

private:
    Key* findMutableKey(const QStringList& path);
    Key& ensureKey(const QStringList& path, bool& created);

    Key root_;
};

} // namespace ombrel
