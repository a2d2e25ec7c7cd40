/*
 * Builds the window icon from the emblem painted natively at each listed size at ratio 1, rather
 * than scaled from one picture.
 */
#include "gui/pictures/PictureCanvas.h"
#include "gui/pictures/ProgramPictures.h"

namespace ombrel {

QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(pictures::paintPicture(QSize(side, side), 1.0, 100, pictures::drawEmblem));
    }
    return icon;
}

} // namespace ombrel
