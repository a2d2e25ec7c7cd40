#pragma once

#include "registry/RegistryHive.h"
#include "registry/RegistryValue.h"

#include <QByteArray>
#include <QString>

namespace ombrel {

// The text of one registry root in the REGEDIT4 syntax, as regedit exports it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Ombrel]
//   @="default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000000a
//   "Block"=hex:00,01,...,\  (a long list goes on in the next line)
//     02,03
//
// UTF-8 without byte-order mark (UTF-8 is the code page here), CR LF after every line; LF alone
// and a leading byte-order mark are read too. Every key is its own section, parents before their
// sub-keys, each section followed by a blank line.
struct RegistryFileParse {
    bool ok = true;
    RegistryHive hive;
    int errorLine = 0; // 1-based
    QString error;
};

RegistryFileParse parseRegistryFile(const QByteArray& data, RegistryRoot root);
QByteArray formatRegistryFile(const RegistryHive& hive, RegistryRoot root);

// True when a name can be written in the syntax at all: a key or value name must hold no control
// character (it would break the line structure), and a key name no backslash.
bool isWritableKeyName(const QString& name);
bool isWritableValueName(const QString& name);

} // namespace ombrel
