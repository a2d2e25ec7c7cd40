#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace ombrel {

class MessagesInfo;

// Opens a page or a document in the desktop's handler; false when nothing opened it (no browser
// is set, say).
using DocumentOpener = std::function<bool(const QUrl&)>;

// The desktop's own handler.
DocumentOpener desktopOpener();

// Opens one of the program's documents. Where nothing opens it, an information box names the
// file, so that the user can open it another way; the boxes are `messages`, or boxes over the
// active window when none are given.
void openDocument(const QString& path, const DocumentOpener& open, MessagesInfo* messages);

} // namespace ombrel
