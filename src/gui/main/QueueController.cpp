/*
 * Binds the queue page's table, buttons, shut-down check box and progress widgets to the job queue
 * model and the pipeline's stage driver. The constructor wraps the queue in a proxy that supplies
 * translated column captions and installs the row delegate. It also wires the buttons to actions
 * that call into the queue and the pipeline. Model signals refresh the buttons at once and again
 * on the next event-loop turn. Driver events feed one shared progress estimate, from which the bar
 * and the text line are redrawn, and queueProgressText turns that estimate into the line.
 */
#include "gui/main/QueueController.h"

#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/QueueDelegate.h"
#include "i18n/Marker.h"
#include "pipeline/JobPipeline.h"
#include "pipeline/StageDriver.h"
#include "queue/JobQueue.h"
#include "queue/QueueRowDrawing.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace ombrel {

namespace {

// The queue model with its two column captions, in the interface language.
class QueueColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only horizontal display captions are replaced; vertical headers and every other role, such
    // as tooltips or fonts, pass through to the queue model via the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QIdentityProxyModel::headerData(section, orientation, role);
        }
        // Every section other than the status column is captioned "Job list".
        return section == JobQueue::StatusColumn ? tr_("Status") : tr_("Job list");
    }
    // Views query headerData again after this signal, so emitting it over all columns lets the
    // captions follow a language change without rebuilding the model.
    void retranslate() { emit headerDataChanged(Qt::Horizontal, 0, JobQueue::ColumnCount - 1); }
};

// The status column keeps room for its widest word; the job names take the rest.
constexpr int statusColumnWidth = 140;

// The stage's untranslated words go through the catalogue on each call, so a language switch shows
// on the next call.
QString stageWords(Stage stage) {
    return i18n::translate(QString::fromLatin1(stageFacts(stage).statusWords));
}

// "m:ss", or "h:mm:ss" from an hour on.
QString clockText(qint64 milliseconds) {
    // Negative durations clamp to zero, and the +500 rounds to the nearest second: 1499 ms gives 1
    // s, and 1500 ms gives 2 s.
    const qint64 seconds = (std::max<qint64>(0, milliseconds) + 500) / 1000;
    const qint64 hours = seconds / 3600;
    // Under an hour the minutes are neither wrapped nor padded, so 125 s gives "2:05". From an
    // hour on they wrap at 60 and pad to two digits, so 3725 s gives "1:02:05".
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(hours > 0 ? (seconds / 60) % 60 : seconds / 60,
                                            hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesSeconds) : minutesSeconds;
}

} // namespace

// Returns an empty string until a stage is known. When the estimate has neither a speed nor a time
// left, only the stage words remain, with no trailing colon.
QString queueProgressText(const JobProgressEstimate& estimate) {
    if (!estimate.stage()) {
        return {};
    }
    QStringList parts;
    if (const std::optional<double> fps = estimate.framesPerSecond()) {
        // The speed is formatted by the default QLocale with one decimal place, so the decimal
        // separator follows that locale.
        parts << tr_("%1 fps").arg(QLocale().toString(*fps, 'f', 1));
    }
    if (const std::optional<qint64> left = estimate.millisecondsLeft()) {
        parts << tr_("%1 left").arg(clockText(*left));
    }
    const QString stage = stageWords(*estimate.stage());
    return parts.isEmpty() ? stage
                           : stage + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// The controller is parented to the context, so Qt deletes it together with the context.
QueueController::QueueController(WindowContext& context, NoticeCloser closeNotice)
    : QObject(&context), context_(context), closeNotice_(std::move(closeNotice)),
      view_(context.control<QTableView>(controls::queueView)),
      startButton_(context.control<QPushButton>(controls::startButton)),
      stopButton_(context.control<QPushButton>(controls::stopButton)),
      deleteButton_(context.control<QPushButton>(controls::deleteJobButton)),
      upButton_(context.control<QPushButton>(controls::moveJobUpButton)),
      downButton_(context.control<QPushButton>(controls::moveJobDownButton)),
      shutDown_(context.control<QCheckBox>(controls::shutDownCheckBox)),
      progressBar_(context.control<QProgressBar>(controls::jobProgressBar)),
      progressText_(context.control<QLabel>(controls::jobProgressText)) {
    setObjectName(QStringLiteral("queueController"));
    JobQueue& queue = context.queue();
    // The proxy is owned by this controller and changes only header captions; rows and cell data
    // pass through unchanged.
    auto* columns = new QueueColumns(this);
    columns->setSourceModel(&queue);
    columns_ = columns;
    view_->setModel(columns_);
    view_->setItemDelegate(new QueueDelegate(view_));
    QHeaderView* rows = view_->verticalHeader();
    // Minimum and default heights both equal the drawing row height and resizing is fixed, so rows
    // cannot shrink below the height the delegate paints for.
    rows->setMinimumSectionSize(queue_drawing::rowHeight);
    rows->setDefaultSectionSize(queue_drawing::rowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view_->horizontalHeader();
    // This replaces the stretch-last setting applied when the page is built: the job name column
    // stretches and the status column keeps a fixed width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(JobQueue::JobNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(JobQueue::StatusColumn, QHeaderView::Fixed);
    header->resizeSection(JobQueue::StatusColumn, statusColumnWidth);

    connect(startButton_, &QPushButton::clicked, this, &QueueController::start);
    connect(stopButton_, &QPushButton::clicked, this, &QueueController::stop);
    connect(deleteButton_, &QPushButton::clicked, this, &QueueController::deleteSelected);
    connect(upButton_, &QPushButton::clicked, this, &QueueController::moveSelectedUp);
    connect(downButton_, &QPushButton::clicked, this, &QueueController::moveSelectedDown);
    // The queue keeps its own shut-down flag. The toggle keeps it in step, and the next line seeds
    // it from the check box's state at construction.
    connect(shutDown_, &QCheckBox::toggled, this,
            [&queue](bool on) { queue.setShutDownWhenDone(on); });
    queue.setShutDownWhenDone(shutDown_->isChecked());

    // rowsInserted and rowsRemoved share one signature, so they fit one list; the move,
    // data-change and reset signals differ and are connected one by one.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(&queue, signal, this, &QueueController::showButtonsLater);
    }
    connect(&queue, &QAbstractItemModel::rowsMoved, this, &QueueController::showButtonsLater);
    connect(&queue, &QAbstractItemModel::dataChanged, this, &QueueController::showButtonsLater);
    connect(&queue, &QAbstractItemModel::modelReset, this, &QueueController::showButtonsLater);
    // Captions are refreshed on a language change. The progress line is rebuilt only while
    // visible, because a hidden one is refilled when the next job starts.
    connect(&context, &WindowContext::languageChanged, this, [this, columns] {
        columns->retranslate();
        if (progressText_->isVisible()) {
            showProgress();
        }
    });

    const StageDriver* driver = &context.pipeline().driver();
    connect(driver, &StageDriver::jobStarted, this, &QueueController::onJobStarted);
    connect(driver, &StageDriver::stageStarted, this, &QueueController::onStageStarted);
    connect(driver, &StageDriver::progress, this, &QueueController::onProgress);
    connect(driver, &StageDriver::stageEnded, this, &QueueController::onStageEnded);
    connect(driver, &StageDriver::jobEnded, this, &QueueController::onJobEnded);
    connect(driver, &StageDriver::queueEnded, this, &QueueController::onQueueEnded);
    // Sets the button states before any model or driver signal arrives.
    showButtons();
}

int QueueController::selectedRow() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    // Takes the first selected row; with no selection the result is -1.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void QueueController::select(int row) {
    // A negative row clears the selection instead of selecting anything.
    if (row < 0) {
        view_->clearSelection();
        return;
    }
    view_->selectRow(row);
}

void QueueController::start() {
    // The notice is closed even when nothing is started afterwards; an empty closer is skipped.
    if (closeNotice_) {
        closeNotice_();
    }
    // A job added while another runs is started by the completion of the running one, which
    // goes on with the next row whatever its status; a second chain beside it would share the
    // one driver.
    if (context_.jobInProgress()) {
        return;
    }
    JobQueue& queue = context_.queue();
    // The queue decides which row runs. With no row nothing starts and the buttons are left as
    // they are.
    const std::optional<int> row = queue.rowToStart();
    if (!row) {
        return;
    }
    JobPipeline& pipeline = context_.pipeline();
    // VirtualDubMod's first-run pages are marked seen unless the last job was stopped by the
    // user, who may have stopped it to see them.
    if (!pipeline.driver().aborted()) {
        pipeline.driver().vdmPreferences().markWelcomePagesSeen();
    }
    // Starts the pipeline on that row's job file and refreshes the buttons at once, without
    // waiting for the driver's jobStarted event.
    pipeline.startJob(queue.jobFileOf(*row));
    showButtons();
}

void QueueController::deleteSelected() {
    // The queue receives -1 when nothing is selected. Whatever row it returns becomes the
    // selection, and a negative one clears it.
    select(context_.queue().deleteJob(selectedRow()));
    showButtons();
}

void QueueController::moveSelectedUp() {
    // The selection follows the job to the row the queue returns; the buttons refresh through the
    // model's move signal.
    select(context_.queue().moveJobUp(selectedRow()));
}

void QueueController::moveSelectedDown() {
    select(context_.queue().moveJobDown(selectedRow()));
}

void QueueController::stop() {
    // The buttons are refreshed right after the request; later driver events refresh them again.
    context_.pipeline().askToStopJob();
    showButtons();
}

void QueueController::showButtons() {
    // The queue derives the states from whether the driver reports a running job; Delete, Up and
    // Down share one editing flag.
    const QueueButtonStates states =
        context_.queue().buttonStates(context_.pipeline().driver().jobRunning());
    startButton_->setEnabled(states.start);
    stopButton_->setEnabled(states.stop);
    deleteButton_->setEnabled(states.editing);
    upButton_->setEnabled(states.editing);
    downButton_->setEnabled(states.editing);
}

void QueueController::showButtonsLater() {
    // Refreshes at once and again after control returns to the event loop, when the change that
    // emitted the signal has finished.
    showButtons();
    // The pending flag lets any number of signals in one turn queue a single later refresh.
    if (!buttonsPending_) {
        buttonsPending_ = true;
        QTimer::singleShot(0, this, [this] {
            buttonsPending_ = false;
            showButtons();
        });
    }
}

void QueueController::showProgress() {
    progressBar_->setValue(estimate_.percent());
    progressText_->setText(queueProgressText(estimate_));
    progressBar_->show();
    progressText_->show();
}

void QueueController::hideProgress() {
    progressBar_->hide();
    progressText_->hide();
    // Reset after hiding, so a later job starts from zero instead of showing the previous value.
    progressBar_->setValue(0);
    progressText_->clear();
}

void QueueController::onJobStarted() {
    // The estimate is updated first, so the bar and text show its state for the new job.
    estimate_.jobStarted();
    showProgress();
    showButtons();
}

void QueueController::onStageStarted(Stage stage) {
    estimate_.stageStarted(stage);
    showProgress();
}

void QueueController::onProgress(const StageProgress& progress) {
    estimate_.progress(progress);
    showProgress();
}

void QueueController::onStageEnded(Stage stage) {
    // Only the estimate learns of a stage end; the display catches up at the next stage start or
    // progress event.
    estimate_.stageEnded(stage);
}

void QueueController::onJobEnded() {
    // Between jobs the progress stays visible; it is hidden only when the whole queue ends.
    showButtons();
}

void QueueController::onQueueEnded() {
    hideProgress();
    showButtons();
}

} // namespace ombrel
