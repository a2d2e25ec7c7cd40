/*
 * Splits seconds with integer division: 3725 gives H 1, M 62 − 60 = 2 and S 5.
 */
#include "picture/LogoTime.h"

namespace ombrel {

int timePart(qint64 seconds, char part) {
    switch (part) {
    case 'S':
        return int(seconds % 60);
    case 'M':
        return int(seconds / 60 - (seconds / 3600) * 60);
    case 'H':
        return int(seconds / 3600);
    default:
        return 0;
    }
}

} // namespace ombrel
