#pragma once

#include <QString>

namespace ombrel::instance {

// The folder for this user's private sockets, where no other user may look or put anything:
// $XDG_RUNTIME_DIR when it is a folder that belongs to this user with mode 0700; otherwise
// "ombrel-<uid>" in the temporary folder (QDir::tempPath()), created with mode 0700 when missing
// and used only when it is a real folder (not a link) of this user with mode 0700.
//
// Empty when neither can be trusted; `whyNot` (when given) then says why. The environment is read
// at each call.
QString privateRuntimeFolder(QString* whyNot = nullptr);

} // namespace ombrel::instance
