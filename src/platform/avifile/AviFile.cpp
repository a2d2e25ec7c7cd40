/*
 * Picks the reader for a path: a ".avs" suffix in any case goes to the frame server, and any other
 * file goes to the opener registered through setMediaAviFileOpener, if there is one.
 */
#include "platform/avifile/AviFile.h"

#include "platform/avifile/AviFileFrameServer.h"

#include <QFileInfo>

namespace ombrel {

namespace {

// Stays null unless setMediaAviFileOpener is called.
MediaAviFileOpener mediaOpener = nullptr;

} // namespace

void setMediaAviFileOpener(MediaAviFileOpener opener) {
    mediaOpener = opener;
}

std::unique_ptr<AviFile> AviFile::open(const QString& path, QString* error) {
    QString reason;
    std::unique_ptr<AviFile> file;
    if (QFileInfo(path).suffix().compare(QStringLiteral("avs"), Qt::CaseInsensitive) == 0) {
        file = openScriptAviFile(path, reason);
    } else if (mediaOpener) {
        file = mediaOpener(path, reason);
    } else {
        reason = QStringLiteral("this program reads AVI files through scripts only");
    }
    if (!file && error) {
        *error = reason;
    }
    return file;
}

} // namespace ombrel
