/*
 * Factories for the tool dialogs' buttons: each makes a button owned by `parent`, sets the
 * objectName given so it can be found by name, and returns it for the caller to place.
 */
#include "gui/pictools/ToolButtons.h"

#include <QPushButton>
#include <QToolButton>

namespace ombrel {

QPushButton* toolButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Without auto-default the button does not become the dialog's default on taking focus, so
    // Enter is not sent to it.
    button->setAutoDefault(false);
    return button;
}

QToolButton* arrowButton(QWidget* parent, const char* name, bool up, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // Auto-repeat keeps clicking while the button is held, so one press can step a value many
    // times.
    button->setAutoRepeat(true);
    button->setToolTip(hint);
    button->setFixedSize(18, 13);
    return button;
}

} // namespace ombrel
