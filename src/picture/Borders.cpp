/*
 * Works out the borders that pad a picture to 4:3, writes them as a script line, and asks the user
 * before borders are added to a picture narrower than 1.3:1.
 */
#include "picture/Borders.h"

#include "platform/MessagesInfo.h"
#include "platform/Round.h"

#include <cmath>

namespace ombrel {

qint64 bordersSize(int width, int height) {
    const qint64 threeWidths = 3 * qint64(width);
    // Three widths are computed in 64 bits, so the product cannot overflow an int. For example,
    // 1920×800 gives |1440 − 800| / 2 = 320 rows at the top and the bottom, making 1920×1440.
    return Round(std::fabs((double(threeWidths) / 4.0 - double(height)) / 2.0));
}

QString bordersLine(int width, int height) {
    const QString t = QString::number(bordersSize(width, height));
    return QStringLiteral("AddBorders(0,") + t + QStringLiteral(",0,") + t + u')';
}

bool bordersCheck(bool bordersEnabled, int width, int height, MessagesInfo& messages) {
    // A height of 0 or less, or a ratio of 1.3 or more, passes without asking. 720×576 is 1.25, so
    // the user is asked, and a No answer returns false.
    if (!bordersEnabled || height <= 0 || double(width) / double(height) >= 1.3) {
        return true;
    }
    const MessageAnswer answer =
        messages.ask({messages.translate(N_("Ombrel - Warning!")),
                      messages.translate(N_("Aspect ratio is lower than 1.333...\r\nDo you really "
                                            "want to add borders to your movie?")),
                      MessageIcon::Warning, MessageButtons::YesNo});
    return answer == MessageAnswer::Yes;
}

} // namespace ombrel
