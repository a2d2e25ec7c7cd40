/*
 * Opens program documents with an injected opener, by default the desktop's handler. When nothing
 * opens the file, an information box shows its native path instead.
 */
#include "gui/messages/DocumentOpening.h"

#include "gui/messages/WindowMessages.h"
#include "i18n/Marker.h"

#include <QDesktopServices>
#include <QDir>

namespace ombrel {

DocumentOpener desktopOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void openDocument(const QString& path, const DocumentOpener& open, MessagesInfo* messages) {
    if (open(QUrl::fromLocalFile(path))) {
        return;
    }
    WindowMessages ownBoxes;
    // Without given boxes, a local WindowMessages serves for this one call.
    MessagesInfo& boxes = messages ? *messages : ownBoxes;
    boxes.information(boxes.translate(N_("No program is set to open this file. You will find it "
                                         "here:")) +
                      QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
}

} // namespace ombrel
