/*
 * Reads and writes the main window's settings, the stored priority position and a one-time
 * subtitle-filter value through a Registry, all under the key ombrelSettingsKey gives. Each
 * boolean is stored as an integer and reads as true only when it equals exactly 1, so any other
 * stored number counts as false. read fills every field and takes the default for any missing
 * value. write gathers its values into one list and hands them to writeValues in a single call.
 */
#include "shell/InterfaceSettings.h"

#include "registry/Registry.h"
#include "tools/VirtualDubModSearch.h"

namespace ombrel {

namespace {

constexpr char showHintsSetting[] = "Show hints";
constexpr char stayOnTopSetting[] = "Stay on top";
constexpr char jobResetsSettingsSetting[] = "Job resets settings";
constexpr char languageSetting[] = "Language";
constexpr char checkForUpdatesSetting[] = "Check for updates";
constexpr char vobsubJustInstalledSetting[] = "vobsub_just_installed";
constexpr char directVobSubKey[] = "Software\\Gabest\\DVobSub\\General";
constexpr char loadLevelValue[] = "LoadLevel";

QString key() {
    return QString::fromLatin1(ombrelSettingsKey);
}

// A missing value reads as the fallback turned into 1 or 0; a stored 2 gives false even when the
// fallback is true.
bool flag(const Registry& settings, const char* name, bool fallback) {
    return settings.readInteger(key(), QString::fromLatin1(name), fallback ? 1 : 0) == 1;
}

} // namespace

InterfaceSettings InterfaceSettings::read(const Registry& settings) {
    InterfaceSettings read;
    read.showHints = flag(settings, showHintsSetting, true);
    read.stayOnTop = flag(settings, stayOnTopSetting, false);
    read.jobResetsSettings = flag(settings, jobResetsSettingsSetting, false);
    // checkForUpdates is only read here; write stores nothing for it and leaves its stored value
    // as it is.
    read.checkForUpdates = flag(settings, checkForUpdatesSetting, false);
    read.language = settings.readString(key(), QString::fromLatin1(languageSetting), QString());
    read.virtualDubModPath =
        settings.readString(key(), QString::fromLatin1(vdmPathSetting), QString());
    return read;
}

bool InterfaceSettings::write(Registry& settings) const {
    QList<QPair<QString, RegistryValue>> values;
    // An empty path or language is left out of the list, so an empty field never overwrites a
    // value stored earlier.
    if (!virtualDubModPath.isEmpty()) {
        values.append(
            {QString::fromLatin1(vdmPathSetting), RegistryValue::fromString(virtualDubModPath)});
    }
    if (!language.isEmpty()) {
        values.append({QString::fromLatin1(languageSetting), RegistryValue::fromString(language)});
    }
    values.append(
        {QString::fromLatin1(showHintsSetting), RegistryValue::fromDWord(showHints ? 1 : 0)});
    values.append(
        {QString::fromLatin1(stayOnTopSetting), RegistryValue::fromDWord(stayOnTop ? 1 : 0)});
    values.append({QString::fromLatin1(jobResetsSettingsSetting),
                   RegistryValue::fromDWord(jobResetsSettings ? 1 : 0)});
    // The method's result is the result of this one writeValues call for all values.
    return settings.writeValues(key(), values);
}

int storedPriority(const Registry& settings) {
    const qint64 position = settings.readInteger(key(), QString::fromLatin1(prioritySetting), 0);
    // A negative position or one above 3 falls back to 0: a stored 7 gives 0, and a stored 2 gives
    // 2.
    return position >= 0 && position <= 3 ? int(position) : 0;
}

bool storePriority(Registry& settings, int position) {
    // The position is stored as given; the range check happens only on reading, in storedPriority.
    return settings.writeDWord(key(), QString::fromLatin1(prioritySetting), quint32(position));
}

bool setDirectVobSubLoadLevel(Registry& user) {
    const QString directVobSub = QString::fromLatin1(directVobSubKey);
    // Writes only when three things hold: the filter's key exists, the just-installed flag in the
    // program's own key is exactly 1, and no LoadLevel is stored yet. A level the user chose is
    // therefore never overwritten.
    if (!user.keyExists(directVobSub) || !flag(user, vobsubJustInstalledSetting, false) ||
        user.valueExists(directVobSub, QString::fromLatin1(loadLevelValue))) {
        return false;
    }
    // Every refused case returns false; otherwise the result is whether the write succeeded.
    return user.writeDWord(directVobSub, QString::fromLatin1(loadLevelValue), 2);
}

} // namespace ombrel
