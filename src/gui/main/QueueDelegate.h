#pragma once

#include <QStyledItemDelegate>

namespace ombrel {

// Draws the queue's rows: each cell filled with cream (a selected row with the platform's
// selection colours), its text at the top, centred, the status in bold maroon; a job name of 220
// pixels or wider from the left edge (queue_drawing holds the rules). Rows are 15 pixels high.
class QueueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace ombrel
