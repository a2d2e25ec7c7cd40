/*
 * Wraps VirtualDubMod's preference value around a run. hidePreviewPanes reads and keeps the stored
 * value, then writes a variant with the preview bytes cleared. restorePreviewPanes then writes the
 * kept value back, or deletes the value when none existed before, so it must follow a hide. The
 * notice marks are separate writes that nothing undoes.
 */
#include "pipeline/VdmPreferences.h"

namespace ombrel {

const QString VdmPreferences::key = QStringLiteral("Software\\Freeware\\VirtualDubMod");
const QString VdmPreferences::prefsName = QStringLiteral("VDubMod prefs");

namespace {

constexpr int firstPreviewByte = 11;
constexpr int secondPreviewByte = 12;

} // namespace

VdmPreferences::VdmPreferences(Registry registry) : registry_(std::move(registry)) {}

QByteArray VdmPreferences::defaultPrefs() {
    static const unsigned char block[19] = {0x00, 0x00, 0x01, 0x01, 0xF4, 0x01, 0x00,
                                            0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00,
                                            0xFA, 0x00, 0x00, 0x00, 0x00};
    return QByteArray(reinterpret_cast<const char*>(block), sizeof block);
}

bool VdmPreferences::markWelcomePagesSeen() {
    const RegistryValue one = RegistryValue::fromDWord(1);
    return registry_.writeValues(key, {{QStringLiteral("SeenWelcome"), one},
                                       {QStringLiteral("SeenDivXWarning"), one},
                                       {QStringLiteral("VirtualDub"), one},
                                       {QStringLiteral("SeenMatroskaDeprecated 1.5.10.2"), one}});
}

bool VdmPreferences::hidePreviewPanes() {
    savedPrefs_ = registry_.readValue(key, prefsName);
    // Remembers that the value was absent, so the restore deletes it instead of writing something
    // back.
    prefsCreated_ = !savedPrefs_.has_value();
    hidden_ = true;
    QByteArray forTheRun = defaultPrefs();
    // Index 12 must exist: a binary value of 13 bytes or more is copied and patched, and anything
    // shorter falls back to the default block.
    if (savedPrefs_ && savedPrefs_->type == RegistryType::Binary &&
        savedPrefs_->bytes.size() > secondPreviewByte) {
        forTheRun = savedPrefs_->bytes;
        forTheRun[firstPreviewByte] = 0;
        forTheRun[secondPreviewByte] = 0;
    }
    return registry_.writeBinary(key, prefsName, forTheRun);
}

bool VdmPreferences::restorePreviewPanes() {
    if (!hidden_) {
        return true;
    }
    hidden_ = false;
    if (prefsCreated_) {
        return registry_.deleteValue(key, prefsName);
    }
    if (!savedPrefs_) {
        return true;
    }
    return registry_.writeValue(key, prefsName, *savedPrefs_);
}

} // namespace ombrel
