#pragma once

#include "gui/messages/DocumentOpening.h"
#include "shell/LanguageList.h"
#include "shell/LocalizedFile.h"
#include "shell/TranslatorLines.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

namespace ombrel {

class MessagesInfo;

// What the About window and the windows it opens need of the program.
struct AboutContext {
    QString version;      // the program's ProductVersion
    QString languageCode; // the interface's language
    bool hintsShown = true;
    QString programFolder;          // where Documents/ lies
    QString localeFolder;           // the catalogues, read by the translators window
    QList<LanguageEntry> languages; // the "Language" list, in its order
    // Opens a web page or a document in the desktop's handler.
    DocumentOpener open;
    // Tells where a document lies when nothing opens it; boxes over the active window when none.
    MessagesInfo* messages = nullptr;
};

// "Ombrel - About": name, version, author and links, the four document buttons and OK.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(AboutContext context, QWidget* parent = nullptr);

    void showThanks();
    void showChanges();
    void showTranslationGuide();
    void showTranslators();

private:
    AboutContext context_;
};

// "Ombrel": one text file, read-only, with a picture in the lower left corner and OK.
class DocumentWindow : public QDialog {
    Q_OBJECT
public:
    DocumentWindow(const QString& path, ProgramDocument document, QWidget* parent = nullptr);
};

// "Ombrel translators": one line a language, each team read from its own catalogue.
class TranslatorsWindow : public QDialog {
    Q_OBJECT
public:
    TranslatorsWindow(const AboutContext& context, QWidget* parent = nullptr);
};

// Opens a window modal to the whole program over `parent` and returns at once; the window frees
// itself when it closes.
template <class Window> Window* openModal(Window* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

} // namespace ombrel
