#pragma once

#include <QString>
#include <functional>

namespace ombrel {

// The script editor: shows script.avs and lets the user change it before the first pass. The
// editor calls `closed` exactly once when it closes, however it is closed ("Use" writes the
// script before that; "Cancel" and the title-bar button leave it as it was).
class ScriptEditor {
public:
    virtual ~ScriptEditor() = default;
    virtual void editScript(const QString& scriptPath, std::function<void()> closed) = 0;
};

} // namespace ombrel
