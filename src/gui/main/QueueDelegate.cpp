/*
 * Paints queue cells directly instead of through the style: a cream or selection-coloured
 * background, then the text in a font and colour chosen by column, placed horizontally by the
 * queue_drawing rules. sizeHint reports the bare text width at the fixed row height.
 */
#include "gui/main/QueueDelegate.h"

#include "queue/JobQueue.h"
#include "queue/QueueRowDrawing.h"

#include <QFontMetrics>
#include <QPainter>

namespace ombrel {

namespace {

// Any column other than the status column is drawn as a job name.
queue_drawing::Column columnOf(const QModelIndex& index) {
    return index.column() == JobQueue::StatusColumn ? queue_drawing::Column::Status
                                                    : queue_drawing::Column::JobName;
}

QFont cellFont(const QStyleOptionViewItem& option, queue_drawing::Column column) {
    QFont font = option.font;
    font.setBold(queue_drawing::boldText(column));
    return font;
}

} // namespace

void QueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const queue_drawing::Column column = columnOf(index);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = cellFont(option, column);
    const QFontMetrics metrics(font);

    painter->save();
    // Clipping keeps long text inside its cell. save and restore undo the clip, pen and font for
    // the next cell.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? option.palette.highlight()
                                            : QBrush(QColor::fromRgb(queue_drawing::creamRgb)));
    QColor ink = column == queue_drawing::Column::Status ? QColor::fromRgb(queue_drawing::maroonRgb)
                                                         : option.palette.color(QPalette::Text);
    if (selected) {
        ink = option.palette.color(QPalette::HighlightedText);
    }
    painter->setPen(ink);
    painter->setFont(font);
    // queue_drawing chooses the offset from the cell width and the text's advance.
    const int x = option.rect.left() + queue_drawing::textOffset(column, option.rect.width(),
                                                                 metrics.horizontalAdvance(text));
    // The baseline sits one ascent below the cell top, so the text hangs from the top edge.
    painter->drawText(QPoint(x, option.rect.top() + metrics.ascent()), text);
    painter->restore();
}

QSize QueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(cellFont(option, columnOf(index)));
    // The width is the text advance alone, with no margins.
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
            queue_drawing::rowHeight};
}

} // namespace ombrel
