#include "gui/messages/WindowMessages.h"

#include "gui/messages/ShownLineBreaks.h"
#include "i18n/Marker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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
    QWidget* active = QApplication::activeWindow();
    // A tool window owns no box unless set as the owner: the notice window activates itself and
    // closes on a timer, and would take an open box with it.
    while (active && active->windowType() == Qt::Tool) {
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    }
    return active;
}

MessageAnswer WindowMessages::ask(const Message& message) {
    const MessageAnswer unanswered =
        message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    // Held by a guard: a box goes with its owner, should the owner be freed while it is open.
    QPointer<QMessageBox> box =
        new QMessageBox(boxIcon(message.icon), message.caption, shownLineBreaks(message.text),
                        QMessageBox::NoButton, ownerWindow());
    // A file name such as "<clip>.avi" is text, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);

    QPushButton* yes = nullptr;
    if (message.buttons == MessageButtons::YesNo) {
        yes = box->addButton(QMessageBox::Yes);
        yes->setText(tr_("Yes"));
        QPushButton* no = box->addButton(QMessageBox::No);
        no->setText(tr_("No"));
        box->setDefaultButton(yes);
        box->setEscapeButton(no);
    } else {
        QPushButton* ok = box->addButton(QMessageBox::Ok);
        ok->setText(tr_("OK"));
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }

    box->exec();
    if (!box) {
        return unanswered;
    }
    const bool saidYes = yes && box->clickedButton() == yes;
    delete box;
    return saidYes ? MessageAnswer::Yes : unanswered;
}

} // namespace ombrel
