#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace ombrel {

// A push button with its objectName, caption and hint.
QPushButton* toolButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint = {});
// An arrow button (up or down) that repeats while held, like an up-down control.
QToolButton* arrowButton(QWidget* parent, const char* name, bool up, const QString& hint);

} // namespace ombrel
