#pragma once

#include "platform/MessagesInfo.h"

#include <QPointer>
#include <QWidget>

namespace ombrel {

// The message boxes of the windows: each question is a QMessageBox, modal for the whole program,
// over the window that owns it, with its texts as given and the buttons' words in the interface
// language. Closing a box without a button (Escape, the title bar) answers "No" to a question and
// "OK" otherwise.
//
// The owner is the window set with setOwner while it is shown (the wait window, which the
// warnings of the tool search belong to), else the active window (a tool window, such as the
// notice, gives way to the window it belongs to, if any), else none. A box whose owner is freed
// while it is open goes with it, unanswered.
//
//   WindowMessages messages;
//   messages.setOwner(noticeWindows.showWait());
//   messages.warning(messages.translate(N_("VirtualDubMod not found!")));
class WindowMessages : public MessagesInfo {
public:
    MessageAnswer ask(const Message& message) override;

    // A window to own the boxes while it is visible; cleared by itself when the window goes.
    void setOwner(QWidget* owner) { owner_ = owner; }

    // The window a box shown now would belong to.
    QWidget* ownerWindow() const;

private:
    QPointer<QWidget> owner_;
};

} // namespace ombrel
