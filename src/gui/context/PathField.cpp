/*
 * Shows a path in a field and its hint, scrolled to the end when long.
 */
#include "gui/context/PathField.h"

#include <QLineEdit>

namespace ombrel {

void showPathInField(QLineEdit* field, const QString& path, int longFrom) {
    field->setText(path);
    field->setToolTip(path);
    // With longFrom 40, a 55-character path puts the cursor at 55, so its end shows; a
    // 30-character path keeps the cursor at 0.
    field->setCursorPosition(path.size() > longFrom ? int(path.size()) : 0);
}

} // namespace ombrel
