#include "pipeline/VdmPreferences.h"

#include <QThread>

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

bool VdmPreferences::abort_VDM_WelcomPage() {
    const RegistryValue one = RegistryValue::fromDWord(1);
    return registry_.writeValues(key, {{QStringLiteral("SeenWelcome"), one},
                                       {QStringLiteral("SeenDivXWarning"), one},
                                       {QStringLiteral("VirtualDub"), one},
                                       {QStringLiteral("SeenMatroskaDeprecated 1.5.10.2"), one}});
}

bool VdmPreferences::hide_VDM_preview() {
    saved_vdm_prefs = registry_.readValue(key, prefsName);
    vdm_prefs_created = !saved_vdm_prefs.has_value();
    QByteArray forTheRun = defaultPrefs();
    if (saved_vdm_prefs && saved_vdm_prefs->type == RegistryType::Binary &&
        saved_vdm_prefs->bytes.size() > secondPreviewByte) {
        forTheRun = saved_vdm_prefs->bytes;
        forTheRun[firstPreviewByte] = 0;
        forTheRun[secondPreviewByte] = 0;
    }
    return registry_.writeBinary(key, prefsName, forTheRun);
}

bool VdmPreferences::restore_VDM_preview() {
    QThread::msleep(static_cast<unsigned long>(restoreDelay_.count()));
    if (vdm_prefs_created) {
        return registry_.deleteValue(key, prefsName);
    }
    if (!saved_vdm_prefs) {
        return true;
    }
    return registry_.writeValue(key, prefsName, *saved_vdm_prefs);
}

} // namespace ombrel
