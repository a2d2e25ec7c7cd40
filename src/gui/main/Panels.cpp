/*
 * Helpers for the panel builders: each makes a control by named<T>, giving it its objectName, and
 * hands its title, caption or, when given, hint to WindowTexts.
 */
#include "gui/main/Panels.h"

#include "gui/main/WindowTexts.h"

#include <QGroupBox>
#include <QPushButton>

namespace ombrel {

QPushButton* captionedButton(WindowTexts& texts, const char* objectName, const char* caption,
                             const char* hint) {
    auto* button = named<QPushButton>(objectName);
    texts.caption(button, caption);
    if (hint) {
        texts.hint(button, hint);
    }
    return button;
}

QGroupBox* titledBox(WindowTexts& texts, const char* objectName, const char* title) {
    auto* box = named<QGroupBox>(objectName);
    texts.title(box, title);
    return box;
}

} // namespace ombrel
