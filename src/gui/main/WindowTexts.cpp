/*
 * Keeps each translated text of a window as its English source plus a callback that puts the
 * translation into a widget. bind applies the translation at once and stores the binding.
 * retranslate replays every binding whose widget still exists. The caption, title, tab and hint
 * helpers are bind with a fitting setter. shownText turns stored Windows line breaks into single
 * ones for labels and tooltips.
 */
#include "gui/main/WindowTexts.h"

#include "i18n/Marker.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>

namespace ombrel {

void WindowTexts::bind(QWidget* owner, const char* english,
                       std::function<void(const QString&)> apply) {
    Binding binding{owner, QString::fromUtf8(english), std::move(apply)};
    // Applied at once, so the widget shows its text before any change of language.
    binding.apply(i18n::translate(binding.english));
    bindings_.push_back(std::move(binding));
}

void WindowTexts::caption(QAbstractButton* button, const char* english) {
    bind(button, english, [button](const QString& text) {
        // A new caption replaces the button's shortcut with the caption's mnemonic, so a key the
        // button was given on its own (Ctrl+O) is given back after every change of language.
        const QKeySequence ownKey = button->shortcut();
        // For example, with text "&Open" the mnemonic is Alt+O; a Ctrl+O shortcut differs from it,
        // so it is put back after setText.
        const bool keyOfItsOwn = ownKey != QKeySequence::mnemonic(button->text());
        button->setText(text);
        if (keyOfItsOwn) {
            button->setShortcut(ownKey);
        }
    });
}

void WindowTexts::caption(QLabel* label, const char* english) {
    bind(label, english, [label](const QString& text) { label->setText(shownText(text)); });
}

void WindowTexts::title(QGroupBox* box, const char* english) {
    bind(box, english, [box](const QString& text) { box->setTitle(text); });
}

void WindowTexts::tab(QTabWidget* pages, int index, const char* english) {
    bind(pages, english, [pages, index](const QString& text) { pages->setTabText(index, text); });
}

void WindowTexts::hint(QWidget* control, const char* english) {
    bind(control, english,
         [control](const QString& text) { control->setToolTip(shownText(text)); });
}

void WindowTexts::retranslate() {
    for (const Binding& binding : bindings_) {
        // owner is a QPointer, which is null once the widget is destroyed; such a binding is
        // skipped but stays in the list.
        if (binding.owner) {
            binding.apply(i18n::translate(binding.english));
        }
    }
}

QString WindowTexts::shownText(const QString& stored) {
    QString text = stored;
    // "\r\n" must be replaced before lone "\r", or "a\r\nb" would become "a\n\nb" with two breaks
    // instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace ombrel
