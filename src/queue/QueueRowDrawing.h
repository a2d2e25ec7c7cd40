#pragma once

namespace ombrel {

// How the queue page draws its two columns, apart from any painting: every row the same height,
// the job name and the status centred at the row's top, a cream background, the status in bold
// maroon, and no colour of its own for any status (a selected row takes the platform's selection
// colours).
namespace queue_drawing {

inline constexpr int rowHeight = 15;
// A job name this wide or wider is drawn from the row's left edge: centred, its start would be
// cut off.
inline constexpr int leftAlignedNameWidth = 220;
inline constexpr unsigned int creamRgb = 0xFFFBF0;
inline constexpr unsigned int maroonRgb = 0x800000;

enum class Column { JobName, Status };

// Where the text of a row starts, from the row's left edge, in a row `rowWidth` pixels wide:
// round((rowWidth - textWidth - 1) / 2), halves to the even neighbour; a job name of
// leftAlignedNameWidth pixels or more starts at 0.
int textOffset(Column column, int rowWidth, int textWidth);

// The status column's text is bold; the job names are not.
constexpr bool boldText(Column column) {
    return column == Column::Status;
}

} // namespace queue_drawing
} // namespace ombrel
