/*
 * Gives key and value access to the file of one root. Each read loads and parses the whole file
 * again through loadRegistryFile. Each write goes through update, which passes a change function
 * to updateRegistryFile; that function then runs on a freshly read hive. lastError_ is filled from
 * the outcome of the last load or update, and it is mutable so that const reads can still report a
 * damaged or unreadable file. Names and texts are checked before update runs, so a refused write
 * leaves the file untouched.
 */
#include "registry/Registry.h"

#include "registry/RegistryFileFormat.h"
#include "registry/RegistryFileStore.h"
#include "registry/RegistryHive.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel {

namespace {

// Only an absolute path is taken; a variable that is unset, empty or relative gives the fallback.
QString absoluteFolderFromEnvironment(const char* variable, const QString& fallback) {
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? folder : fallback;
}

} // namespace

Registry::Registry(RegistryRoot root) : Registry(root, defaultFilePath(root)) {}

Registry::Registry(RegistryRoot root, const QString& filePath) : root_(root), filePath_(filePath) {}

QString Registry::defaultFilePath(RegistryRoot root) {
    const QString fileName = registryRootName(root) + QStringLiteral(".reg");
    if (root == RegistryRoot::LocalMachine) {
        const QString folder = absoluteFolderFromEnvironment("OMBREL_SYSTEM_CONFIG_DIR",
                                                             QStringLiteral("/etc/xdg/Ombrel"));
        return QDir(folder).filePath(fileName);
    }
    // The empty fallback marks that no absolute folder was given, so the XDG location below is
    // used instead.
    const QString ownFolder = absoluteFolderFromEnvironment("OMBREL_USER_CONFIG_DIR", QString());
    if (!ownFolder.isEmpty()) {
        // cleanPath drops a trailing slash, so a folder given as "/tmp/run/" still yields one
        // slash before the file name.
        return QDir::cleanPath(ownFolder) + u'/' + fileName;
    }
    const QString config = absoluteFolderFromEnvironment(
        "XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    return QDir(config).filePath(QStringLiteral("Ombrel/") + fileName);
}

RegistryHive Registry::load() const {
    // A missing file gives a default hive with an empty error, because loadRegistryFile reports
    // only a path that exists. A fresh setup therefore reads as empty without an error.
    lastError_.clear();
    RegistryFileLoad load = loadRegistryFile(filePath_, root_);
    lastError_ = load.error;
    return std::move(load.hive);
}

bool Registry::keyExists(const QString& key) const {
    return load().findKey(RegistryHive::splitPath(key)) != nullptr;
}

bool Registry::valueExists(const QString& key, const QString& name) const {
    return load().findValue(RegistryHive::splitPath(key), name) != nullptr;
}

QStringList Registry::subKeys(const QString& key) const {
    return load().subKeyNames(RegistryHive::splitPath(key));
}

QStringList Registry::valueNames(const QString& key) const {
    return load().valueNames(RegistryHive::splitPath(key));
}

std::optional<RegistryValue> Registry::readValue(const QString& key, const QString& name) const {
    const RegistryHive hive = load();
    // The value is copied out because hive is a local that ends with this call; a pointer into it
    // would outlive it.
    if (const RegistryValue* value = hive.findValue(RegistryHive::splitPath(key), name)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<QString> Registry::readString(const QString& key, const QString& name) const {
    const auto value = readValue(key, name);
    if (!value || value->type != RegistryType::String) {
        return std::nullopt;
    }
    return value->text;
}

std::optional<quint32> Registry::readDWord(const QString& key, const QString& name) const {
    const auto value = readValue(key, name);
    if (!value || value->type != RegistryType::DWord) {
        return std::nullopt;
    }
    return value->dword;
}

std::optional<QByteArray> Registry::readBinary(const QString& key, const QString& name) const {
    const auto value = readValue(key, name);
    if (!value || value->type != RegistryType::Binary) {
        return std::nullopt;
    }
    return value->bytes;
}

QString Registry::readString(const QString& key, const QString& name,
                             const QString& fallback) const {
    return readString(key, name).value_or(fallback);
}

qint64 Registry::readInteger(const QString& key, const QString& name, qint64 fallback) const {
    const auto number = readDWord(key, name);
    // Casting to qint32 first reinterprets the bits as signed before widening, so 0x80000000 reads
    // as -2147483648, not 2147483648.
    return number ? qint64(qint32(*number)) : fallback;
}

// Callers clear lastError_ before this check. The first part that fails isWritableKeyName stops
// the check and is named in the message.
bool Registry::checkKeyPath(const QString& key) {
    for (const QString& name : RegistryHive::splitPath(key)) {
        if (!isWritableKeyName(name)) {
            lastError_ = QStringLiteral("The key name \"%1\" holds a control character").arg(name);
            return false;
        }
    }
    return true;
}

bool Registry::update(const std::function<bool(RegistryHive&)>& change) {
    lastError_.clear();
    // Refused before the folder is made or the lock is taken, so a read-only root is never
    // touched.
    if (root_ == RegistryRoot::LocalMachine) {
        lastError_ = QStringLiteral("%1 is read-only (%2)").arg(registryRootName(root_), filePath_);
        return false;
    }
    QString error;
    // updateRegistryFile also returns true when change reports that nothing changed; in that case
    // it writes no file.
    const bool written = updateRegistryFile(filePath_, root_, change, error);
    lastError_ = error;
    return written;
}

bool Registry::createKey(const QString& key) {
    lastError_.clear();
    if (!checkKeyPath(key)) {
        return false;
    }
    const QStringList path = RegistryHive::splitPath(key);
    return update([&](RegistryHive& hive) { return hive.createKey(path); });
}

bool Registry::writeValue(const QString& key, const QString& name, const RegistryValue& value) {
    // A one-element list, so a single write gets the same name and text checks and the same single
    // replacement as a group.
    return writeValues(key, {{name, value}});
}

bool Registry::writeString(const QString& key, const QString& name, const QString& text) {
    return writeValue(key, name, RegistryValue::fromString(text));
}

bool Registry::writeDWord(const QString& key, const QString& name, quint32 value) {
    return writeValue(key, name, RegistryValue::fromDWord(value));
}

bool Registry::writeBinary(const QString& key, const QString& name, const QByteArray& bytes) {
    return writeValue(key, name, RegistryValue::fromBinary(bytes));
}

bool Registry::writeValues(const QString& key, const QList<QPair<QString, RegistryValue>>& values) {
    lastError_.clear();
    if (!checkKeyPath(key)) {
        return false;
    }
    // Every name and text is checked before update, so one bad entry leaves all the values
    // unwritten.
    for (const auto& [name, value] : values) {
        if (!isWritableValueName(name)) {
            lastError_ =
                QStringLiteral("The value name \"%1\" holds a control character").arg(name);
            return false;
        }
        if (value.type == RegistryType::String && !value.text.isValidUtf16()) {
            lastError_ = QStringLiteral("The text of \"%1\" is not valid Unicode").arg(name);
            return false;
        }
    }
    const QStringList path = RegistryHive::splitPath(key);
    return update([&](RegistryHive& hive) {
        // setValue stands left of || so that it is called for every value even after changed turns
        // true. Swapping the operands would skip the remaining values once one had changed.
        bool changed = hive.createKey(path);
        for (const auto& [name, value] : values) {
            changed = hive.setValue(path, name, value) || changed;
        }
        return changed;
    });
}

bool Registry::deleteValue(const QString& key, const QString& name) {
    const QStringList path = RegistryHive::splitPath(key);
    return update([&](RegistryHive& hive) { return hive.deleteValue(path, name); });
}

bool Registry::deleteKey(const QString& key) {
    const QStringList path = RegistryHive::splitPath(key);
    if (path.isEmpty()) {
        // An empty path would wipe the whole root, which no caller means to do.
        lastError_ =
            QStringLiteral("The root %1 itself cannot be deleted").arg(registryRootName(root_));
        return false;
    }
    return update([&](RegistryHive& hive) { return hive.deleteKey(path); });
}

} // namespace ombrel
