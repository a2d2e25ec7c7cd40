#pragma once

#include "pipeline/JobProgressEstimate.h"
#include "pipeline/Stage.h"
#include "pipeline/StageProgress.h"

#include <QObject>
#include <functional>

class QCheckBox;
class QIdentityProxyModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ombrel {

class WindowContext;

// The "Queue" page: the job list and its status words over the queue model, "Start", "Delete",
// "Up", "Down", "Stop" and "Shut down system when done", and the pipeline those start, followed
// through its events: the buttons while a job runs and after it, and a progress bar with the stage,
// the share of the whole job, the speed and the time left.
class QueueController : public QObject {
    Q_OBJECT
public:
    // Closes the end-of-queue notice when it is still shown.
    using NoticeCloser = std::function<void()>;

    QueueController(WindowContext& context, NoticeCloser closeNotice);

    // "Start": the first waiting job, or after the old-roll question the first row.
    void start();
    // "Delete", "Up", "Down" on the selected row.
    void deleteSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    // "Stop": asks, then stops the running job.
    void stop();

    // The row selected in the view, -1 for none.
    int selectedRow() const;
    const JobProgressEstimate& estimate() const { return estimate_; }

private:
    // The pipeline's events.
    void onJobStarted();
    void onStageStarted(Stage stage);
    void onProgress(const StageProgress& progress);
    void onStageEnded(Stage stage);
    void onJobEnded();
    void onQueueEnded();

    void select(int row);
    void showButtons();
    // After the model's signals, once the change that sent them is complete (a composed job's
    // file is written after its row is added).
    void showButtonsLater();
    void showProgress();
    void hideProgress();

    WindowContext& context_;
    NoticeCloser closeNotice_;
    QTableView* view_;
    QIdentityProxyModel* columns_;
    QPushButton* startButton_;
    QPushButton* stopButton_;
    QPushButton* deleteButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
    QCheckBox* shutDown_;
    QProgressBar* progressBar_;
    QLabel* progressText_;
    JobProgressEstimate estimate_;
    bool buttonsPending_ = false;
};

// The progress line under the queue: "Second pass: 45.2 fps, 1:05 left".
QString queueProgressText(const JobProgressEstimate& estimate);

} // namespace ombrel
