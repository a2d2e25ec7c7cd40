/*
 * Holds the queue as a table model of rows, each a job name and a status, with the shown status
 * word translated each time it is read, so a language change only has to be signalled. Composition
 * appends rows and reports a written job file. The pipeline finds rows by name and sets their
 * statuses. The queue page's Start, Delete, Up and Down act on the row the view passes and return
 * the row to select next. A job's data is read from "<Jobs folder>/<name>.job", which deleteJob
 * parses to find the subtitle copy and working folder it removes. jobAddedSinceStart_ is set when
 * a job file is written and cleared when a job starts running, and it feeds the button states.
 */
#include "queue/JobQueue.h"

#include "jobs/JobFile.h"
#include "platform/MessagesInfo.h"
#include "platform/SilentDelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

// The same warning serves three Delete failures: no row, a job file that exists but cannot be
// opened, and one that cannot be removed.
const QString noJobToDeleteText =
    N_("You didn't choose any job to be deleted!\r\nPlease, select the desired job first.");

// Deleting an aborted job removes its whole working folder, so the folder must be one that a job
// made: named after an output file with "_Ombrel_temp".
bool isWorkingFolder(const QString& folder) {
    return QFileInfo(folder).fileName().endsWith(QStringLiteral("_Ombrel_temp"));
}

// Returns true when there is nothing to do, that is, when the folder is missing or still holds any
// entry, hidden or system ones included. Otherwise it returns the result of rmdir.
bool removeIfEmpty(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() ||
        !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        return true;
    }
    return QDir().rmdir(folder);
}

} // namespace

JobQueue::JobQueue(MessagesInfo& messages, QString jobsFolder, QObject* parent)
    : QAbstractTableModel(parent), messages_(messages), jobsFolder_(std::move(jobsFolder)) {}

QString JobQueue::translated(const QString& english) const {
    return messages_.translate(english);
}

QString JobQueue::shownWord(JobStatus status) const {
    return translated(englishStatusWord(status));
}

// For a row out of range the name is empty, giving "<Jobs folder>/.job".
QString JobQueue::jobFileOf(int row) const {
    return jobsFolder_ + u'/' + jobNameAt(row) + QStringLiteral(".job");
}

int JobQueue::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : jobCount();
}

int JobQueue::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobQueue::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || !hasRow(index.row())) {
        return {};
    }
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Any column other than the name column shows the translated status. StatusRole and
        // EnglishStatusRole ignore the column.
        return index.column() == JobNameColumn ? row.jobName : shownWord(row.status);
    case StatusRole:
        return int(row.status);
    case EnglishStatusRole:
        return englishStatusWord(row.status);
    default:
        return {};
    }
}

void JobQueue::addWaitingJob(const QString& jobName) {
    // The insert is announced at the end index, so views add one row instead of resetting.
    beginInsertRows({}, jobCount(), jobCount());
    rows_.append({jobName, JobStatus::Waiting});
    endInsertRows();
}

void JobQueue::jobFileWritten() {
    jobAddedSinceStart_ = true;
    refreshJobsListing();
}

int JobQueue::rowOfJob(const QString& jobName) const {
    for (int row = 0; row < jobCount(); ++row) {
        if (rows_[row].jobName == jobName) {
            return row;
        }
    }
    return -1;
}

QString JobQueue::jobNameAt(int row) const {
    return hasRow(row) ? rows_[row].jobName : QString();
}

JobStatus JobQueue::statusAt(int row) const {
    return hasRow(row) ? rows_[row].status : JobStatus::Waiting;
}

QString JobQueue::statusTextAt(int row) const {
    return hasRow(row) ? shownWord(rows_[row].status) : QString();
}

QString JobQueue::englishStatusAt(int row) const {
    return hasRow(row) ? englishStatusWord(rows_[row].status) : QString();
}

void JobQueue::setJobStatus(const QString& jobName, JobStatus status) {
    // The flag is cleared before the lookup, so a Running status for an unknown name still takes
    // "Start" away from a running queue.
    if (status == JobStatus::Running) {
        jobAddedSinceStart_ = false;
    }
    const int row = rowOfJob(jobName);
    if (row < 0) {
        return;
    }
    rows_[row].status = status;
    const QModelIndex first = index(row, 0);
    // The range spans both columns of the row, although only the status changed.
    emit dataChanged(first, first.siblingAtColumn(StatusColumn));
}

void JobQueue::removeRow(int row) {
    if (!hasRow(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void JobQueue::refreshJobsListing() {
    jobsListing_ =
        QDir(jobsFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void JobQueue::retranslate() {
    if (jobCount() > 0) {
        // Only the status column is signalled, with DisplayRole alone, because job names are not
        // translated.
        emit dataChanged(index(0, StatusColumn), index(jobCount() - 1, StatusColumn),
                         {Qt::DisplayRole});
    }
}

QueueButtonStates JobQueue::buttonStates(bool jobRunning) const {
    return queueButtonStates({jobCount(), jobRunning, jobAddedSinceStart_});
}

bool JobQueue::isRunningOrDone(int row) const {
    // Does no bounds check: moveJobUp and moveJobDown call it only after hasRow, and only on row -
    // 1 when row is above 0.
    return rows_[row].status == JobStatus::Running || rows_[row].status == JobStatus::Done;
}

std::optional<int> JobQueue::rowToStart() {
    for (int row = 0; row < jobCount(); ++row) {
        if (rows_[row].status == JobStatus::Waiting) {
            return row;
        }
    }
    const Message oldRoll{
        QStringLiteral("Ombrel - ") + translated(N_("Confirmation!")),
        translated(N_("There is no waiting job in the queue.\r\nDo you want to start "
                      "this old roll once again?\r\nIf yes then note that all your "
                      "files will be overwritten!")),
        MessageIcon::Question, MessageButtons::YesNo};
    // The empty check comes after the question, so on an empty queue the user is asked, and a Yes
    // still gives nothing.
    if (messages_.ask(oldRoll) != MessageAnswer::Yes || rows_.isEmpty()) {
        return std::nullopt;
    }
    return 0;
}

int JobQueue::deleteJob(int row) {
    if (!hasRow(row)) {
        messages_.warning(translated(noJobToDeleteText));
        return -1;
    }
    // A running row stays selected, so the returned row is unchanged.
    if (rows_[row].status == JobStatus::Running) {
        messages_.warning(translated(N_("You are not allowed to delete already running job!\r\n"
                                        "Please, use 'stop' button if you want to abort current "
                                        "job.")));
        return row;
    }
    const QString jobFile = jobFileOf(row);
    QFile file(jobFile);
    // A job file that exists but cannot be opened refuses the delete. A missing one does not: the
    // row is still removed.
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        messages_.warning(translated(noJobToDeleteText));
        return row;
    }
    file.close();
    const QStringList lines = readJobFileLines(jobFile);
    const QString workingFolder = workingFolderFromLines(lines);
    const QString subtitlesCopy = subtitlesCopyFromLines(lines);
    // A job's subtitle copy lies in its working folder; a job file naming any other file is not
    // ours to trust, and that file stays.
    if (!subtitlesCopy.isEmpty() && isWorkingFolder(QFileInfo(subtitlesCopy).path())) {
        QFile::remove(subtitlesCopy);
        // When the job file names no working folder, the copy's own folder is emptied instead.
        // Either folder is removed only if nothing else remains in it.
        removeIfEmpty(workingFolder.isEmpty() ? QFileInfo(subtitlesCopy).path() : workingFolder);
    }
    // Only an aborted job loses its whole working folder, and only when the folder's name passes
    // isWorkingFolder.
    if (rows_[row].status == JobStatus::Aborted && !workingFolder.isEmpty() &&
        isWorkingFolder(workingFolder)) {
        silentDelete(workingFolder);
    }
    if (file.exists() && !QFile::remove(jobFile)) {
        messages_.warning(translated(noJobToDeleteText));
        return row;
    }
    refreshJobsListing();
    removeRow(row);
    // The selection moves up one row. With five rows, deleting row 3 selects 2, deleting row 0
    // selects the new row 0, and deleting the only row gives -1.
    return rows_.isEmpty() ? -1 : std::max(row - 1, 0);
}

int JobQueue::moveJobUp(int row) {
    if (!hasRow(row)) {
        messages_.warning(translated(
            N_("You didn't select any job to move up.\r\nPlease, select a desired job first!")));
        return -1;
    }
    // Row 0 stays put. A row swaps only when neither it nor the row above is running or done.
    if (row == 0 || isRunningOrDone(row) || isRunningOrDone(row - 1)) {
        return row;
    }
    moveRow(row, row - 1);
    return row - 1;
}

int JobQueue::moveJobDown(int row) {
    // On an empty queue, -1 equals jobCount() - 1, so -1 comes back here with no warning.
    if (row == jobCount() - 1) {
        return row;
    }
    if (!hasRow(row)) {
        messages_.warning(translated(
            N_("You didn't select any job to move down.\r\nPlease, select a desired job first!")));
        return -1;
    }
    // The row below is not looked at: a waiting row may pass a done one downwards.
    if (isRunningOrDone(row)) {
        return row;
    }
    moveRow(row, row + 1);
    return row + 1;
}

void JobQueue::moveRow(int from, int to) {
    // The model's move names the row before which the moved row lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    rows_.move(from, to);
    endMoveRows();
}

void JobQueue::deleteLeftoverJobFiles() {
    const QDir jobs(jobsFolder_);
    // Runs only while no rows exist, so no queued job can lose its file.
    if (!jobs.exists() || !rows_.isEmpty()) {
        return;
    }
    const QStringList files = jobs.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        // Failed removals are not reported. The listing is refreshed only when there was something
        // to remove.
        QFile::remove(jobs.filePath(name));
    }
    if (!files.isEmpty()) {
        refreshJobsListing();
    }
}

} // namespace ombrel
