/*
 * Keeps one registry root in memory as a tree: each Key owns its values in a list and its sub-keys
 * in a vector, and every lookup walks the path from root_ one name at a time, matching names
 * without regard to case. Reads go through findKey, which gives null as soon as a name is missing.
 * Changes go through ensureKey, which creates each missing key on the way and reports through its
 * flag whether it did. Each mutation answers whether anything changed, and sub-keys are stored in
 * creation order but sorted only when they are listed.
 */
#include "registry/RegistryHive.h"

#include <algorithm>

namespace ombrel {

namespace {

// Linear search, written as a template so the same code serves a const Key (from findKey) and a
// mutable one (from ensureKey); gives the first match or null.
template <typename KeyType> KeyType* findSubKey(KeyType& key, const QString& name) {
    for (auto& sub : key.subKeys) {
        if (RegistryHive::namesEqual(sub.name, name)) {
            return &sub;
        }
    }
    return nullptr;
}

// Gives an index rather than a pointer so that deleteValue can removeAt it; -1 means the key has
// no value of that name.
qsizetype indexOfValue(const RegistryHive::Key& key, const QString& name) {
    for (qsizetype i = 0; i < key.values.size(); ++i) {
        if (RegistryHive::namesEqual(key.values[i].first, name)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QStringList RegistryHive::splitPath(const QString& path) {
    // An empty path, or one of backslashes only, gives an empty list, which every method reads as
    // the root.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool RegistryHive::namesEqual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An empty path never enters the loop and yields the root itself.
const RegistryHive::Key* RegistryHive::findKey(const QStringList& path) const {
    const Key* key = &root_;
    for (const QString& name : path) {
        key = findSubKey(*key, name);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

RegistryHive::Key* RegistryHive::findMutableKey(const QStringList& path) {
    // Reuses the const lookup; the result points into root_, which this non-const member may
    // change.
    return const_cast<Key*>(std::as_const(*this).findKey(path));
}

const RegistryValue* RegistryHive::findValue(const QStringList& path, const QString& name) const {
    const Key* key = findKey(path);
    if (!key) {
        return nullptr;
    }
    const qsizetype index = indexOfValue(*key, name);
    return index < 0 ? nullptr : &key->values[index].second;
}

QStringList RegistryHive::subKeyNames(const QStringList& path) const {
    QStringList names;
    if (const Key* key = findKey(path)) {
        for (const Key* sub : sortedSubKeys(*key)) {
            names << sub->name;
        }
    }
    return names;
}

QStringList RegistryHive::valueNames(const QStringList& path) const {
    QStringList names;
    if (const Key* key = findKey(path)) {
        for (const auto& value : key->values) {
            names << value.first;
        }
    }
    return names;
}

// created is only ever set to true, never reset, so callers start it at false. A new key takes the
// spelling given in path. A push_back may move the elements of that one vector, so the new key is
// taken by back() afterwards.
RegistryHive::Key& RegistryHive::ensureKey(const QStringList& path, bool& created) {
    Key* key = &root_;
    for (const QString& name : path) {
        Key* sub = findSubKey(*key, name);
        if (!sub) {
            key->subKeys.push_back(Key{name, {}, {}});
            sub = &key->subKeys.back();
            created = true;
        }
        key = sub;
    }
    return *key;
}

bool RegistryHive::createKey(const QStringList& path) {
    bool created = false;
    ensureKey(path, created);
    return created;
}

bool RegistryHive::setValue(const QStringList& path, const QString& name,
                            const RegistryValue& value) {
    bool changed = false;
    Key& key = ensureKey(path, changed);
    const qsizetype index = indexOfValue(key, name);
    if (index < 0) {
        // A new name keeps its spelling and goes to the end, giving the creation order that
        // valueNames reports.
        key.values.append({name, value});
        return true;
    }
    if (key.values[index].second == value) {
        // An equal value changes nothing, unless ensureKey had to create keys on the way, which
        // still counts as a change.
        return changed;
    }
    // For an existing name the stored spelling stays and only the value is replaced.
    key.values[index].second = value;
    return true;
}

bool RegistryHive::deleteValue(const QStringList& path, const QString& name) {
    Key* key = findMutableKey(path);
    if (!key) {
        return false;
    }
    const qsizetype index = indexOfValue(*key, name);
    if (index < 0) {
        return false;
    }
    key->values.removeAt(index);
    return true;
}

bool RegistryHive::deleteKey(const QStringList& path) {
    // The root cannot be removed from itself, so an empty path clears it and reports a change only
    // when something was there.
    if (path.isEmpty()) {
        const bool hadContent = !root_.values.isEmpty() || !root_.subKeys.empty();
        root_.values.clear();
        root_.subKeys.clear();
        return hadContent;
    }
    // mid(0, size - 1) is the parent path: for {"A", "B"} it is {"A"}, and "B" is the key to drop.
    Key* parent = findMutableKey(path.mid(0, path.size() - 1));
    if (!parent) {
        return false;
    }
    const auto found =
        std::find_if(parent->subKeys.begin(), parent->subKeys.end(),
                     [&](const Key& sub) { return namesEqual(sub.name, path.last()); });
    if (found == parent->subKeys.end()) {
        return false;
    }
    // Each Key holds its sub-keys by value, so erasing it drops its whole subtree.
    parent->subKeys.erase(found);
    return true;
}

std::vector<const RegistryHive::Key*> RegistryHive::sortedSubKeys(const Key& key) {
    std::vector<const Key*> sorted;
    for (const Key& sub : key.subKeys) {
        sorted.push_back(&sub);
    }
    // The pointers are valid only while key is not changed; stable_sort keeps names that compare
    // equal in their stored order, so the listing is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

} // namespace ombrel
