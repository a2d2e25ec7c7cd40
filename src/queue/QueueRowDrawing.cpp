#include "queue/QueueRowDrawing.h"

namespace ombrel::queue_drawing {

int textOffset(Column column, int rowWidth, int textWidth) {
    if (column == Column::JobName && textWidth >= leftAlignedNameWidth) {
        return 0;
    }
    // round(n / 2) with halves to even, in whole numbers (n may be negative: a status wider
    // than its column starts left of the row).
    const int n = rowWidth - textWidth - 1;
    const int half = n >= 0 ? n / 2 : -((-n) / 2);
    if (n % 2 == 0) {
        return half;
    }
    // n is odd: n / 2 lies halfway between half and its neighbour away from zero.
    const int other = n > 0 ? half + 1 : half - 1;
    return half % 2 == 0 ? half : other;
}

} // namespace ombrel::queue_drawing
