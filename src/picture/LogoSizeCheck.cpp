/*
 * Refuses a logo that does not fit inside the frame, after reading its header with the shared
 * bitmap reader. Each dimension must be strictly smaller than the frame's: a 720-wide logo on a
 * 720-wide frame is refused. Sizes are compared as 64-bit values.
 */
#include "picture/LogoSizeCheck.h"

#include "picture/BitmapFileHeader.h"
#include "platform/MessagesInfo.h"

namespace ombrel {

bool logoSizeCheck(const QString& logoPath, int width, int height, MessagesInfo& messages) {
    if (logoPath.isEmpty()) {
        return true;
    }
    const std::optional<BitmapFileHeader> header = readBitmapFileHeader(logoPath, messages);
    if (!header) {
        return false;
    }
    // A top-down bitmap stores its height negative; its rows count all the same.
    if (qAbs(qint64(header->width)) >= width || qAbs(qint64(header->height)) >= height) {
        messages.warning(
            messages.translate(N_("The size of your logo is larger than the size of your video "
                                  "frame!\r\nPlease, choose a different and smaller bitmap.")));
        return false;
    }
    return true;
}

} // namespace ombrel
