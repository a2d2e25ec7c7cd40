/*
 * Checks borders and a logo against the output frame. For borders on a narrow picture, the user is
 * asked whether to go on; the logo check reads the bitmap's header and refuses a file that is
 * unreadable or too large.
 */
#include "jobs/PictureChecks.h"

#include "jobs/BitmapHeader.h"
#include "platform/MessagesInfo.h"

#include <cstdlib>

namespace ombrel {

bool bordersCheck(MessagesInfo& messages, int width, int height) {
    // A zero height skips the question rather than dividing by zero. 640 × 480 gives 1.333 and
    // passes; 720 × 576 gives 1.25 and asks.
    if (height == 0 || double(width) / double(height) >= 1.3) {
        return true;
    }
    const Message question{
        messages.translate(QStringLiteral("Ombrel - Warning!")),
        messages.translate(QStringLiteral(
            "Aspect ratio is lower than 1.333...\r\nDo you really want to add borders to your "
            "movie?")),
        MessageIcon::Warning, MessageButtons::YesNo};
    return messages.ask(question) == MessageAnswer::Yes;
}

bool logoSizeCheck(MessagesInfo& messages, const QString& bitmapPath, int width, int height) {
    const std::optional<BitmapHeader> header = readBitmapHeader(bitmapPath);
    if (!header) {
        messages.warning(messages.translate(QString::fromLatin1(notValidBitmapText)));
        return false;
    }
    // Equal sizes are refused too: a logo 640 wide on a frame 640 wide fails.
    if (header->width >= width || std::abs(header->height) >= height) {
        messages.warning(messages.translate(
            QStringLiteral("The size of your logo is larger than the size of your video "
                           "frame!\r\nPlease, choose a different and smaller bitmap.")));
        return false;
    }
    return true;
}

} // namespace ombrel
