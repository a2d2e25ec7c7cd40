/*
 * Names the two roots and builds RegistryValue objects: each factory sets the type and fills only
 * the field that type uses, leaving the others at their defaults, so operator== compares two
 * values of one kind by that field alone.
 */
#include "registry/RegistryValue.h"

namespace ombrel {

QString registryRootName(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                             : QStringLiteral("HKEY_LOCAL_MACHINE");
}

RegistryValue RegistryValue::fromString(const QString& text) {
    RegistryValue value;
    value.type = RegistryType::String;
    value.text = text;
    return value;
}

RegistryValue RegistryValue::fromDWord(quint32 number) {
    RegistryValue value;
    value.type = RegistryType::DWord;
    value.dword = number;
    return value;
}

RegistryValue RegistryValue::fromBinary(const QByteArray& bytes) {
    RegistryValue value;
    value.type = RegistryType::Binary;
    value.bytes = bytes;
    return value;
}

RegistryValue RegistryValue::fromOtherType(quint32 type, const QByteArray& bytes) {
    RegistryValue value;
    // The number is converted unchecked, so a type outside the three named ones keeps its number.
    value.type = RegistryType(type);
    value.bytes = bytes;
    return value;
}

} // namespace ombrel
