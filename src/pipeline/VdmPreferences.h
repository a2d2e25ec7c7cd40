#pragma once

#include "registry/Registry.h"

#include <chrono>
#include <optional>

namespace ombrel {

// VirtualDubMod's own registry preferences, which some of its settings would disturb an
// unattended run: its first-run notices are marked as seen before a queue starts, and its preview
// panes are switched off around every start and put back right afterwards, so the user's own
// settings survive.
class VdmPreferences {
public:
    // HKEY_CURRENT_USER; tests give a registry file of their own.
    explicit VdmPreferences(Registry registry = Registry(RegistryRoot::CurrentUser));

    static const QString key;       // "Software\Freeware\VirtualDubMod"
    static const QString prefsName; // "VDubMod prefs"
    // The block written for the run when the user has none.
    static QByteArray defaultPrefs();

    // The four notice values, each the DWORD 1. They are never put back.
    bool markWelcomePagesSeen();

    // Before a start: keeps the stored block as found and writes a copy with the two preview
    // bytes (offsets 11 and 12) cleared, or the default block when there is none. A stored value
    // of another type or too short to hold those bytes is replaced by the default block for the
    // run; either way it is restored exactly as found.
    bool hidePreviewPanes();

    // The restore delay after a start (VirtualDubMod reads its preferences meanwhile; the caller
    // waits it on a timer): puts the block back as found (same type, same bytes) or deletes the
    // one made for the run. Does nothing unless the panes are hidden.
    bool restorePreviewPanes();
    bool previewPanesHidden() const { return hidden_; }

    void setRestoreDelay(std::chrono::milliseconds delay) { restoreDelay_ = delay; }
    std::chrono::milliseconds restoreDelay() const { return restoreDelay_; }

    Registry& registry() { return registry_; }

private:
    Registry registry_;
    std::optional<RegistryValue> savedPrefs_;
    bool prefsCreated_ = false;
    bool hidden_ = false;
    std::chrono::milliseconds restoreDelay_{300};
};

} // namespace ombrel
