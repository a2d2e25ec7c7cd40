/*
 * Checks a chosen logo file before it is used. The shared bitmap reader decides whether the file
 * is readable and reports its own failures, so only the bit count is checked here; the actual bit
 * count replaces %s in the translated warning.
 */
#include "picture/LogoBitmapCheck.h"

#include "platform/MessagesInfo.h"

namespace ombrel {

std::optional<BitmapFileHeader> acceptedLogoBitmap(const QString& path, MessagesInfo& messages) {
    const std::optional<BitmapFileHeader> header = readBitmapFileHeader(path, messages);
    if (!header) {
        return std::nullopt;
    }
    if (header->bitCount != kLogoBitCount) {
        messages.warning(
            messages
                .translate(N_("You tried to load %s-bit bitmap image.\r\nOnly 24-bit bitmaps are "
                              "acceptable!"))
                .replace(QStringLiteral("%s"), QString::number(header->bitCount)));
        return std::nullopt;
    }
    return header;
}

} // namespace ombrel
