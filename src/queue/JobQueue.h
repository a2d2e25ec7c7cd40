#pragma once

#include "jobs/JobStatus.h"
#include "pipeline/PipelineQueue.h"
#include "queue/QueueButtonStates.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

class MessagesInfo;

// The jobs added in this program run, in the order they run, as a table the queue page and the
// command line watch: one row per job, its name and its status. The words shown for a status (the
// interface language's) and the English word that stored files and logs use both derive from the
// status. A job's data is its job file in the Jobs folder, found by its name; the queue keeps
// nothing else.
//
// The selection belongs to the view: "Delete", "Up" and "Down" act on the row the view passes and
// answer the row the view selects afterwards.
//
// The logic libraries build without moc, so the queue declares no signals beyond the model's.
class JobQueue : public QAbstractTableModel, public PipelineQueue {
public:
    enum Column { JobNameColumn, StatusColumn, ColumnCount };
    enum Role {
        // The row's JobStatus, as an int, in every column.
        StatusRole = Qt::UserRole,
        // The English word of the row's status, in every column.
        EnglishStatusRole,
    };

    struct Row {
        QString jobName;
        JobStatus status = JobStatus::Waiting;
        bool operator==(const Row&) const = default;
    };

    JobQueue(MessagesInfo& messages, QString jobsFolder, QObject* parent = nullptr);

    QString jobsFolder() const { return jobsFolder_; }
    QString jobFileOf(int row) const;
    const QList<Row>& rows() const { return rows_; }

    // --- The item model ---

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // --- What job composition does ---

    // Appends a "waiting..." row.
    void addWaitingJob(const QString& jobName);
    // Once the job file is written: the Jobs listing read again, and "Start" offered even while
    // another job runs.
    void jobFileWritten();

    // --- What the pipeline asks ---

    int rowOfJob(const QString& jobName) const override;
    int jobCount() const override { return int(rows_.size()); }
    QString jobNameAt(int row) const override;
    JobStatus statusAt(int row) const override;
    QString statusTextAt(int row) const override;
    QString englishStatusAt(int row) const;
    // A status for a job name that has no row is dropped; a running one still counts as the
    // start of a job for the buttons.
    void setJobStatus(const QString& jobName, JobStatus status) override;
    void removeRow(int row) override;
    // The hidden listing of the Jobs folder, read again after a job file is written or deleted.
    void refreshJobsListing() override;
    QStringList jobsListing() const { return jobsListing_; }
    bool shutDownWhenDone() const override { return shutDownWhenDone_; }
    void setShutDownWhenDone(bool on) { shutDownWhenDone_ = on; }

    // After a change of the interface language: the shown words change, the model says so.
    void retranslate();

    // The queue page's buttons for this queue, with or without a job running (the driver knows).
    // They change only with a model signal, a job file written by a composition the front end
    // asked for, or a job's start or end: front ends read them again after each.
    QueueButtonStates buttonStates(bool jobRunning) const;

    // --- What the user does on the "Queue" page ---

    // "Start": the first "waiting..." row, or, when none waits, the old-roll question and on Yes
    // the first row. Nothing when there is nothing to start.
    std::optional<int> rowToStart();

    // "Delete", "Up" and "Down" on the view's current row (-1: none), with their warnings and
    // exceptions. Each answers the row to select afterwards (-1: none).
    int deleteJob(int row);
    int moveJobUp(int row);
    int moveJobDown(int row);

    // Leftover job files: when the Jobs folder holds files and the job list is empty, every file
    // in it is deleted.
    void deleteLeftoverJobFiles();

private:
    QString translated(const QString& english) const;
    QString shownWord(JobStatus status) const;
    bool hasRow(int row) const { return row >= 0 && row < jobCount(); }
    bool isRunningOrDone(int row) const;
    void moveRow(int from, int to);

    MessagesInfo& messages_;
    QString jobsFolder_;
    QList<Row> rows_;
    QStringList jobsListing_;
    bool shutDownWhenDone_ = false;
    // A job file was written since the last job started: "Start" comes back even while it runs.
    bool jobAddedSinceStart_ = false;
};

} // namespace ombrel
