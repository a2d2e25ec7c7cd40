/*
 * Opens the XviD codec by handler code and keeps two copies of its configuration: the one read
 * from the registry at open time and the one in force. setState replaces the one in force with a
 * decoded state blob, resetState copies the registry's back, and state serialises whichever is in
 * force.
 */
#include "platform/VideoCompressor.h"

#include "registry/Registry.h"
#include "xvid/XvidRegistry.h"
#include "xvid/XvidState.h"

namespace ombrel {

namespace {

// A handler code is four Latin-1 characters; a longer text is cut, and letters compare as ASCII
// letters only.
bool namesXvid(const QString& handler) {
    // "XVID5" becomes "XVID" and then "xvid"; a name shorter than four characters never matches.
    return handler.left(4).toLatin1().toLower() == "xvid";
}

} // namespace

std::unique_ptr<VideoCompressor> VideoCompressor::open(const QString& handler) {
    return open(handler, Registry(RegistryRoot::CurrentUser));
}

std::unique_ptr<VideoCompressor> VideoCompressor::open(const QString& handler,
                                                       const Registry& registry) {
    if (!namesXvid(handler)) {
        return nullptr;
    }
    QString problem;
    std::shared_ptr<const XvidLibrary> library = XvidLibrary::loadDefault(&problem);
    if (!library) {
        // The load problem is dropped; the caller gets null, just as for an unknown handler.
        return nullptr;
    }
    std::unique_ptr<VideoCompressor> compressor(new VideoCompressor);
    compressor->library_ = std::move(library);
    // The registry is read only here, so later registry changes are not seen until the codec is
    // opened again.
    compressor->registrySettings_ = readXvidRegistry(registry);
    compressor->settings_ = compressor->registrySettings_;
    return compressor;
}

QByteArray VideoCompressor::state() const {
    return xvidStateBlob(settings_);
}

bool VideoCompressor::setState(const QByteArray& blob, QString* error) {
    std::optional<XvidSettings> settings = xvidSettingsFromState(blob, error);
    if (!settings) {
        return false;
    }
    settings_ = std::move(*settings);
    return true;
}

void VideoCompressor::resetState() {
    settings_ = registrySettings_;
}

} // namespace ombrel
