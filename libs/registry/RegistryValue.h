#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ombrel {

// The two registry roots the program uses. HKEY_CURRENT_USER lives in the user's configuration
// folder and is read and written; HKEY_LOCAL_MACHINE is read from the system configuration
// folder and never written.
enum class RegistryRoot { CurrentUser, LocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE": the name that heads every section of a root's file.
QString registryRootName(RegistryRoot root);

// The value types the program stores, numbered as Windows numbers them. A file may hold other
// types (hex(2): and the like, written by hand); such values keep their number and raw bytes and
// are written back unchanged, but no typed read returns them.
enum class RegistryType : quint32 { String = 1, Binary = 3, DWord = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    QString text;      // String
    quint32 dword = 0; // DWord
    QByteArray bytes;  // Binary and the types the program does not use

    static RegistryValue fromString(const QString& text);
    static RegistryValue fromDWord(quint32 value);
    static RegistryValue fromBinary(const QByteArray& bytes);
    // A value of a type other than the three above, kept as its raw bytes.
    static RegistryValue fromOtherType(quint32 type, const QByteArray& bytes);
    bool operator==(const RegistryValue&) const = default;
};

} // namespace ombrel
