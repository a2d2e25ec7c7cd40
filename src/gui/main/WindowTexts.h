#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace ombrel {

// The translated texts of a window: each caption and hint is kept as its English text and shown
// in the interface language, now and again after every language change (retranslate).
class WindowTexts {
public:
    // Any text: `apply` receives the translation now and after each change of language.
    void bind(QWidget* owner, const char* english, std::function<void(const QString&)> apply);

    void caption(QAbstractButton* button, const char* english);
    void caption(QLabel* label, const char* english);
    void title(QGroupBox* box, const char* english);
    void tab(QTabWidget* pages, int index, const char* english);
    // Hints are tooltips; a stored line break ("\n\r" or "\r\n") shows as one.
    void hint(QWidget* control, const char* english);

    void retranslate();

    // A stored text with its Windows line breaks as the single line breaks Qt shows.
    static QString shownText(const QString& stored);

private:
    struct Binding {
        QPointer<QWidget> owner;
        QString english;
        std::function<void(const QString&)> apply;
    };
    std::vector<Binding> bindings_;
};

} // namespace ombrel
