#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

// The two registry roots the program uses. HKEY_CURRENT_USER lives in the user's configuration
// folder and is read and written; HKEY_LOCAL_MACHINE is read from the system configuration
// folder and never written.
enum class RegistryRoot { CurrentUser, LocalMachine };

// The value types the program stores, numbered as Windows numbers them.
enum class RegistryType : quint32 { String = 1, Binary = 3, DWord = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    QString text;      // String
    quint32 dword = 0; // DWord
    QByteArray bytes;  // Binary

    static RegistryValue fromString(const QString& text);
    static RegistryValue fromDWord(quint32 value);
    static RegistryValue fromBinary(const QByteArray& bytes);
    bool operator==(const RegistryValue&) const = default;
};

// Keys are addressed by backslash paths ("Software\Ombrel\Cropping"); key and value names compare
// without regard to case, as the Windows registry does. Each root is one text file in the REGEDIT4
// syntax. Every write locks the file, re-reads it, changes it and replaces it in one rename, so two
// processes writing at once lose nothing and a crash never leaves half a file. A damaged file is
// reported once and kept aside as a copy before a fresh one replaces it.
class Registry {
public:
    explicit Registry(RegistryRoot root);
    // Tests point a root at a file of their own.
    Registry(RegistryRoot root, const QString& filePath);

    // $XDG_CONFIG_HOME/Ombrel/HKEY_CURRENT_USER.reg, /etc/xdg/Ombrel/HKEY_LOCAL_MACHINE.reg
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
    qint64 readInteger(const QString& key, const QString& name, qint64 fallback) const;

    // Each write returns false (and sets lastError) when the file cannot be written or the root is
    // read-only. Writing a value creates its key and the keys above it.
    bool createKey(const QString& key);
    bool writeValue(const QString& key, const QString& name, const RegistryValue& value);
    bool writeString(const QString& key, const QString& name, const QString& text);
    bool writeDWord(const QString& key, const QString& name, quint32 value);
    bool writeBinary(const QString& key, const QString& name, const QByteArray& bytes);
    // A group of values written together in one replacement of the file.
    bool writeValues(const QString& key, const QList<QPair<QString, RegistryValue>>& values);
    bool deleteValue(const QString& key, const QString& name);
    // Deletes the key with all its sub-keys. Deleting a missing key succeeds.
    bool deleteKey(const QString& key);

    QString lastError() const { return lastError_; }

private:
    RegistryRoot root_;
    QString filePath_;
    mutable QString lastError_;
};

} // namespace ombrel
