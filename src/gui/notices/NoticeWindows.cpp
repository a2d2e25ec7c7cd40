#include "gui/notices/NoticeWindows.h"

namespace ombrel {

NoticeWindows::NoticeWindows(std::chrono::milliseconds noticeLifetime, QObject* parent)
    : QObject(parent), noticeLifetime_(noticeLifetime) {
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, &NoticeWindows::closeNotice);
}

NoticeWindows::~NoticeWindows() {
    delete notice_;
    delete wait_;
}

void NoticeWindows::showNotice(const QString& text) {
    if (!notice_) {
        notice_ = new AlertWindow;
        connect(notice_, &AlertWindow::closed, this, [this] { notice_.clear(); });
    }
    notice_->setText(text);
    notice_->placeAtWorkAreaCorner();
    notice_->show();
    // Each text gets its whole time to be read, also when it replaces one still shown.
    noticeTimer_.start(noticeLifetime_);
}

void NoticeWindows::closeNotice() {
    noticeTimer_.stop();
    if (notice_) {
        notice_->close();
    }
}

WaitWindow* NoticeWindows::showWait() {
    if (!wait_) {
        wait_ = new WaitWindow;
        connect(wait_, &WaitWindow::closed, this, [this] { wait_.clear(); });
    }
    wait_->placeInTheMiddle();
    wait_->show();
    // Where the frame is known once shown, centre the frame rather than the client.
    wait_->placeInTheMiddle();
    return wait_;
}

void NoticeWindows::closeWait() {
    if (wait_) {
        wait_->close();
    }
}

} // namespace ombrel
