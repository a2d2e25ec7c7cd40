/*
 * Reads one frame dimension by starting the AVI file interface, opening and querying the file, and
 * shutting the interface down again.
 */
#include "platform/avifile/AviFileFrameSize.h"

#include "platform/avifile/AviFile.h"

namespace ombrel {

std::optional<int> avsFrameSize(const QString& path, const QString& dimension, QString* error) {
    AVIFileInit();
    std::optional<int> size;
    {
        // Scoped so the file is released before AVIFileExit below.
        const std::unique_ptr<AviFile> file = AviFile::open(path, error);
        if (file) {
            const std::optional<AviFileInfo> info = file->info();
            size = 0;
            if (info && dimension == QLatin1String("width")) {
                size = static_cast<int>(info->dwWidth);
            } else if (info && dimension == QLatin1String("height")) {
                size = static_cast<int>(info->dwHeight);
            }
        }
    }
    AVIFileExit();
    return size;
}

} // namespace ombrel
