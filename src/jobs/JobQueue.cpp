/*
 * Keeps the rows of queued jobs and carries out the queue page's actions on them. Each row holds a
 * job name and its status, both translated and in English; hasStatus compares the translated word,
 * and retranslate rebuilds it from the English one. Deleting a row first reads its job file's
 * lines to remove the subtitles copy and, for an aborted job, the working folder. The optional
 * QueueControls is told to enable or disable buttons as the list fills or empties.
 */
#include "jobs/JobQueue.h"

#include "jobs/JobFile.h"
#include "platform/MessagesInfo.h"
#include "platform/SilentDelete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

const QString noJobToDeleteText = QStringLiteral(
    "You didn't choose any job to be deleted!\r\nPlease, select the desired job first.");

// Deleting an aborted job removes its whole working folder, so the folder must be one that a job
// made: named after an output file with "_Ombrel_temp".
bool isWorkingFolder(const QString& folder) {
    return QFileInfo(folder).fileName().endsWith(QStringLiteral("_Ombrel_temp"));
}

// Returns true when there is nothing to do (no folder, or one that is not empty), and otherwise
// whether rmdir succeeded; hidden and system entries count as content.
bool removeIfEmpty(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() ||
        !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        return true;
    }
    return QDir().rmdir(folder);
}

} // namespace

JobQueue::JobQueue(MessagesInfo& messages, QString jobsFolder, QueueControls* buttons)
    : messages_(messages), jobsFolder_(std::move(jobsFolder)), buttons_(buttons) {}

QString JobQueue::translated(const QString& english) const {
    return messages_.translate(english);
}

QString JobQueue::jobFileOf(int row) const {
    return jobsFolder_ + u'/' + jobNameAt(row) + QStringLiteral(".job");
}

void JobQueue::addWaitingJob(const QString& jobName) {
    // The English word is kept alongside the shown one so that retranslate can redo it later.
    const QString waiting = QString::fromLatin1(status::waiting);
    rows_.append({jobName, translated(waiting), waiting});
    if (buttons_) {
        buttons_->setEditingEnabled(true);
    }
}

void JobQueue::jobFileWritten() {
    if (buttons_) {
        buttons_->setStartEnabled(true);
    }
    refreshJobsListing();
}

int JobQueue::rowOfJob(const QString& jobName) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (rows_[row].jobName == jobName) {
            return row;
        }
    }
    return -1;
}

QString JobQueue::jobNameAt(int row) const {
    return row >= 0 && row < rowCount() ? rows_[row].jobName : QString();
}

QString JobQueue::statusTextAt(int row) const {
    return row >= 0 && row < rowCount() ? rows_[row].status : QString();
}

QString JobQueue::englishStatusAt(int row) const {
    return row >= 0 && row < rowCount() ? rows_[row].englishStatus : QString();
}

// An unknown job name gives row -1, which setRowStatus ignores.
void JobQueue::setJobStatus(const QString& jobName, JobStatus status) {
    setRowStatus(rowOfJob(jobName), englishStatusWord(status));
}

void JobQueue::setRowStatus(int row, const QString& englishStatus) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    rows_[row].status = translated(englishStatus);
    rows_[row].englishStatus = englishStatus;
}

void JobQueue::removeRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    rows_.removeAt(row);
    // Keeps the selection in range: removing the selected last row moves the selection to the new
    // last row, or to -1 when no rows remain.
    if (selected_ >= rowCount()) {
        selected_ = rowCount() - 1;
    }
    if (rows_.isEmpty()) {
        enableButtons(false);
    }
}

void JobQueue::refreshJobsListing() {
    jobsListing_ =
        QDir(jobsFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void JobQueue::retranslate() {
    for (Row& row : rows_) {
        row.status = translated(row.englishStatus);
    }
}

void JobQueue::selectRow(int row) {
    selected_ = row >= 0 && row < rowCount() ? row : -1;
}

bool JobQueue::hasStatus(int row, const char* english) const {
    return rows_[row].status == translated(QString::fromLatin1(english));
}

void JobQueue::enableButtons(bool on) {
    if (!buttons_) {
        return;
    }
    buttons_->setStartEnabled(on);
    buttons_->setEditingEnabled(on);
}

std::optional<int> JobQueue::rowToStart() {
    // The first waiting row wins, even when earlier rows are done or failed.
    for (int row = 0; row < rowCount(); ++row) {
        if (hasStatus(row, status::waiting)) {
            return row;
        }
    }
    const Message oldRoll{
        QStringLiteral("Ombrel - ") + translated(QStringLiteral("Confirmation!")),
        translated(QStringLiteral("There is no waiting job in the queue.\r\nDo you want to start "
                                  "this old roll once again?\r\nIf yes then note that all your "
                                  "files will be overwritten!")),
        MessageIcon::Question, MessageButtons::YesNo};
    // A Yes on an empty queue still gives nothing, since there is no row 0.
    if (messages_.ask(oldRoll) != MessageAnswer::Yes || rows_.isEmpty()) {
        return std::nullopt;
    }
    return 0;
}

void JobQueue::deleteSelected() {
    if (selected_ < 0) {
        messages_.warning(translated(noJobToDeleteText));
        return;
    }
    if (hasStatus(selected_, status::running)) {
        messages_.warning(
            translated(QStringLiteral("You are not allowed to delete already running job!\r\n"
                                      "Please, use 'stop' button if you want to abort current "
                                      "job.")));
        return;
    }
    const int row = selected_;
    const QString jobFile = jobFileOf(row);
    QFile file(jobFile);
    // A job file that exists but cannot be opened stops the deletion with the same warning; a
    // missing file lets the row be removed.
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        messages_.warning(translated(noJobToDeleteText));
        return;
    }
    file.close();
    // A missing or empty file yields neither the folder nor the subtitles copy, so only the row
    // and its file go.
    const QStringList lines = readJobFileLines(jobFile);
    const QString workingFolder = workingFolderFromLines(lines);
    const QString subtitlesCopy = subtitlesCopyFromLines(lines);
    if (!subtitlesCopy.isEmpty()) {
        QFile::remove(subtitlesCopy);
        // Without a temp_dir line, the subtitles copy's own folder is tried instead; a folder is
        // removed only if it is now empty.
        removeIfEmpty(workingFolder.isEmpty() ? QFileInfo(subtitlesCopy).path() : workingFolder);
    }
    // Only an aborted job loses its whole working folder, and only when the folder's name ends in
    // "_Ombrel_temp".
    if (hasStatus(row, status::aborted) && !workingFolder.isEmpty() &&
        isWorkingFolder(workingFolder)) {
        silentDelete(workingFolder);
    }
    // The row stays when its file cannot be removed, so the queue and the Jobs folder keep
    // agreeing.
    if (file.exists() && !QFile::remove(jobFile)) {
        messages_.warning(translated(noJobToDeleteText));
        return;
    }
    refreshJobsListing();
    rows_.removeAt(row);
    // The selection moves to the row above, or stays at 0: deleting row 3 selects row 2, and
    // deleting row 0 selects the new row 0.
    selected_ = rows_.isEmpty() ? -1 : std::max(row - 1, 0);
    if (rows_.isEmpty()) {
        enableButtons(false);
    }
}

void JobQueue::moveUp() {
    if (selected_ < 0) {
        messages_.warning(translated(QStringLiteral(
            "You didn't select any job to move up.\r\nPlease, select a desired job first!")));
        return;
    }
    if (selected_ == 0) {
        return;
    }
    // Both rows are checked, so a running or done job neither moves nor is passed by the selected
    // one.
    for (const int row : {selected_, selected_ - 1}) {
        if (hasStatus(row, status::running) || hasStatus(row, status::done)) {
            return;
        }
    }
    swapRows(selected_, selected_ - 1);
    --selected_;
}

void JobQueue::moveDown() {
    // Checked first, so with an empty list (-1 == 0 - 1) nothing happens and no warning is shown.
    if (selected_ == rowCount() - 1) {
        return;
    }
    if (selected_ < 0) {
        messages_.warning(translated(QStringLiteral(
            "You didn't select any job to move down.\r\nPlease, select a desired job first!")));
        return;
    }
    // Only the selected row's status is checked; the row below is swapped whatever its status.
    if (hasStatus(selected_, status::running) || hasStatus(selected_, status::done)) {
        return;
    }
    swapRows(selected_, selected_ + 1);
    ++selected_;
}

void JobQueue::swapRows(int a, int b) {
    rows_.swapItemsAt(a, b);
}

void JobQueue::deletejobs() {
    const QDir jobs(jobsFolder_);
    // Runs only when no row is listed, so the files of listed jobs are never removed here.
    if (!jobs.exists() || !rows_.isEmpty()) {
        return;
    }
    const QStringList files = jobs.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        QFile::remove(jobs.filePath(name));
    }
    if (!files.isEmpty()) {
        refreshJobsListing();
    }
}

} // namespace ombrel
