#pragma once

#include <QString>

namespace ombrel {

class Registry;

// The main window's own settings under "Software\Ombrel": read when the window is created,
// written when it closes. A missing value takes its default.
struct InterfaceSettings {
    bool showHints = true;
    bool stayOnTop = false;
    bool jobResetsSettings = false;
    QString language; // empty: none stored (the language list chooses)
    bool checkForUpdates = false;
    QString virtualDubModPath;

    static InterfaceSettings read(const Registry& settings);
    // "VDM path" only when a path is shown, "Language" only when one is selected.
    bool write(Registry& settings) const;
};

// The position of the "Process priority" list, which starts at "Idle" in every run.
inline constexpr char prioritySetting[] = "Priority";
int storedPriority(const Registry& settings);
bool storePriority(Registry& settings, int position);

// DirectVobSub loads its filter for every player unless told otherwise; right after it was
// installed with this program, its "LoadLevel" is set to 2 once, when the user has not chosen one.
// Returns whether the value was written.
bool setDirectVobSubLoadLevel(Registry& user);

} // namespace ombrel
