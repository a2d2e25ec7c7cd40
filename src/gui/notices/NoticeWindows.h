#pragma once

#include "gui/notices/AlertWindow.h"
#include "gui/notices/WaitWindow.h"
#include "pipeline/PipelineNotices.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace ombrel {

// The program's one notice window and one wait window. Each is created when asked for and none
// is shown, and the reference clears itself when the window closes and frees itself.
//
// A notice (the end of the queue, an aborted job) shows at the bottom right of the screen and
// closes by itself after `noticeLifetime`, counted afresh for each new text; "Start" closes it
// early, and so does a click on its text.
//
//   NoticeWindows notices;
//   pipelineOptions.notices = &notices;                  // end-of-queue and abort notices
//   messages.setOwner(notices.showWait());               // tool search: warnings over it
//   ... search ...
//   notices.closeWait();
class NoticeWindows : public QObject, public PipelineNotices {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultNoticeLifetime{10000};

    explicit NoticeWindows(std::chrono::milliseconds noticeLifetime = defaultNoticeLifetime,
                           QObject* parent = nullptr);
    // Closes whichever window is still open.
    ~NoticeWindows() override;

    std::chrono::milliseconds noticeLifetime() const { return noticeLifetime_; }

    // Shows `text`, already translated, in the notice window (made when there is none, placed at
    // the bottom right of the work area, not modal) and starts its lifetime.
    void showNotice(const QString& text) override;
    void closeNotice();
    // The notice window while it is open, else none.
    AlertWindow* noticeWindow() const { return notice_; }

    // Shows the wait window in the middle of the screen and returns it.
    WaitWindow* showWait();
    void closeWait();
    // The wait window while it is open, else none: the owner of the tool search's warnings.
    WaitWindow* waitWindow() const { return wait_; }

private:
    std::chrono::milliseconds noticeLifetime_;
    QTimer noticeTimer_;
    QPointer<AlertWindow> notice_;
    QPointer<WaitWindow> wait_;
};

} // namespace ombrel
