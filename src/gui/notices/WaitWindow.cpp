/*
 * Builds the wait window: two centred bold labels in a fixed-size tool window that stays on top
 * and frees itself when closed. The upper label's colour depends on how light the palette's window
 * colour is, and both texts come from the installed translator. Colour and texts are set in the
 * constructor, set again on each show, and the texts are also redone on each language change. An
 * accepted close emits closed before the window is deleted.
 */
#include "gui/notices/WaitWindow.h"

#include "gui/notices/NoticeFont.h"
#include "gui/notices/WindowPlacement.h"
#include "gui/pictures/ProgramPictures.h"
#include "i18n/Translator.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// Makes a centred label and overrides only the WindowText role of its palette; the other roles
// stay as inherited.
QLabel* centredLabel(const char* name, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

// Tool windows get no taskbar entry. CustomizeWindowHint with only WindowTitleHint keeps the title
// bar but drops the default title-bar buttons.
WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      searching_(centredLabel("waitSearchingText", noticeFont(15, true), searchingColour, this)),
      wait_(centredLabel("waitPleaseWaitText", noticeFont(22, true), waitColour, this)) {
    setObjectName(QStringLiteral("waitWindow"));
    // The window deletes itself after closing, so holders must track it with a guarded pointer, as
    // NoticeWindows does.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientSize);
    setWindowIcon(programIcon());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(6);
    layout->addWidget(searching_);
    layout->addWidget(wait_);

    colourSearchingText();
    retranslate();
    if (auto* translator = i18n::Translator::installed()) {
        connect(translator, &i18n::Translator::languageChanged, this, &WaitWindow::retranslate);
    }
}

// Lightness below 128 (of 255) counts as dark. For example, a window colour of lightness 40 yields
// the theme's WindowText, while one of 240 yields black.
QColor WaitWindow::searchingTextColour(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? palette.color(QPalette::WindowText)
                                                             : searchingColour;
}

void WaitWindow::colourSearchingText() {
    QPalette palette = searching_->palette();
    // Reads the window's palette, not the label's, because the label's WindowText has already been
    // overwritten with a fixed colour.
    palette.setColor(QPalette::WindowText, searchingTextColour(this->palette()));
    searching_->setPalette(palette);
}

void WaitWindow::placeInTheMiddle() {
    // Falls back to the primary screen before the window has a screen of its own; with no screen
    // at all the window stays where it is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Centres on the whole screen geometry rather than the work area. It uses the frame size,
    // which may only be known after the first show; that is why NoticeWindows calls this both
    // before and after showing.
    move(centredPosition(screen->geometry(), frameGeometry().size()));
}

void WaitWindow::retranslate() {
    setWindowTitle(tr_("Ombrel - Information"));
    searching_->setText(tr_("Ombrel is searching for required tools."));
    wait_->setText(tr_("Please, wait ..."));
}

// The palette or the language may have changed while the window was hidden, so colour and texts
// are refreshed on each show.
void WaitWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    colourSearchingText();
    retranslate();
}

void WaitWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // closed goes out only for an accepted close. An ignored close keeps both the window and
    // NoticeWindows' reference to it.
    if (event->isAccepted()) {
        emit closed();
    }
}

} // namespace ombrel
