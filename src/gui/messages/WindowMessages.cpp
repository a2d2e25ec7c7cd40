#include "gui/messages/WindowMessages.h"

#include "gui/messages/ShownLineBreaks.h"
#include "i18n/Marker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ombrel {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QWidget* WindowMessages::ownerWindow() const {
    if (owner_ && owner_->isVisible()) {
        return owner_->window();
    }
    return QApplication::activeWindow();
}

MessageAnswer WindowMessages::ask(const Message& message) {
    QMessageBox box(boxIcon(message.icon), message.caption, shownLineBreaks(message.text),
                    QMessageBox::NoButton, ownerWindow());
    // A file name such as "<clip>.avi" is text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);

    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (message.buttons == MessageButtons::YesNo) {
        yes = box.addButton(QMessageBox::Yes);
        yes->setText(tr_("Yes"));
        no = box.addButton(QMessageBox::No);
        no->setText(tr_("No"));
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QMessageBox::Ok);
        ok->setText(tr_("OK"));
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }

    box.exec();

    const auto* clicked = box.clickedButton();
    if (message.buttons == MessageButtons::YesNo) {
        return clicked == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

} // namespace ombrel
