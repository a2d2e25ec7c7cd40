/*
 * Reads the XviD configuration from the registry by turning each stored value into an XvidValue
 * that XvidSettings::read() can take; absent values keep the defaults.
 */
#include "xvid/XvidRegistry.h"

#include "registry/Registry.h"

namespace ombrel {

namespace {

// Any type other than these three yields nothing, which read() treats as an absent value.
std::optional<XvidValue> xvidValue(const RegistryValue& value) {
    switch (value.type) {
    case RegistryType::DWord:
        return XvidValue(value.dword);
    case RegistryType::String:
        return XvidValue(value.text);
    case RegistryType::Binary:
        return XvidValue(value.bytes);
    }
    return std::nullopt;
}

} // namespace

XvidSettings readXvidRegistry(const Registry& registry) {
    const QString key = QLatin1String(kXvidRegistryKey);
    return XvidSettings::read([&](const QString& name) -> std::optional<XvidValue> {
        const std::optional<RegistryValue> value = registry.readValue(key, name);
        return value ? xvidValue(*value) : std::nullopt;
    });
}

} // namespace ombrel
