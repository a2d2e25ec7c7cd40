/*
 * Builds the font of the notice and wait windows, asking for Liberation Sans first and then any
 * sans serif, sized in pixels.
 */
#include "gui/notices/NoticeFont.h"

#include <QStringList>

namespace ombrel {

QFont noticeFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace ombrel
