#pragma once

#include "pipeline/PipelineQueue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel {

class MessagesInfo;

// The status words of a job, in English; the lists show their translations.
namespace status {
inline constexpr char waiting[] = "waiting...";
inline constexpr char running[] = "running...";
inline constexpr char done[] = "done";
inline constexpr char failed[] = "failed";
inline constexpr char aborted[] = "aborted";
} // namespace status

// The queue page's buttons that follow the queue: "Start", and "Delete", "Up" and "Down" together.
class QueueControls {
public:
    virtual ~QueueControls() = default;
    virtual void setStartEnabled(bool enabled) = 0;
    virtual void setEditingEnabled(bool enabled) = 0;
};

// The jobs added in this program run, in the order they run: three lists of equal length aligned
// by row (job names, status words in the interface language, the same words in English). A job's
// data is its job file in the Jobs folder, found by its name; the queue keeps nothing else.
class JobQueue : public PipelineQueue {
public:
    struct Row {
        QString jobName;
        QString status;        // as shown, in the interface language
        QString englishStatus; // the same word in English
        bool operator==(const Row&) const = default;
    };

    // `buttons` none: no buttons to enable (tests).
    JobQueue(MessagesInfo& messages, QString jobsFolder, QueueControls* buttons = nullptr);

    QString jobsFolder() const { return jobsFolder_; }
    QString jobFileOf(int row) const;
    const QList<Row>& rows() const { return rows_; }

    // --- What job composition does ---

    // Appends a "waiting..." row and enables "Delete", "Up" and "Down".
    void addWaitingJob(const QString& jobName);
    // Once the job file is written: "Start" enabled, the Jobs listing read again.
    void jobFileWritten();

    // --- What the pipeline asks ---

    int rowOfJob(const QString& jobName) const override;
    int rowCount() const override { return int(rows_.size()); }
    QString jobNameAt(int row) const override;
    QString statusTextAt(int row) const override;
    QString englishStatusAt(int row) const;
    void setJobStatus(const QString& jobName, JobStatus status) override;
    void setRowStatus(int row, const QString& englishStatus);
    // Removes the row from the three lists; an emptied list disables the four queue buttons.
    void removeRow(int row) override;
    // The hidden listing of the Jobs folder, read again after a job file is written or deleted.
    void refreshJobsListing() override;
    QStringList jobsListing() const { return jobsListing_; }
    bool shutDownWhenDone() const override { return shutDownWhenDone_; }
    void setShutDownWhenDone(bool on) { shutDownWhenDone_ = on; }

    // After a change of the interface language: every shown word again from its English one.
    void retranslate();

    // --- What the user does on the "Queue" page ---

    int selectedRow() const { return selected_; }
    // -1 clears the selection; a click selects the same row in both lists.
    void selectRow(int row);

    // "Start": the first "waiting..." row, or, when none waits, the old-roll question and on Yes
    // the first row. Nothing when there is nothing to start.
    std::optional<int> rowToStart();

    // "Delete", "Up" and "Down" on the selected row, with their warnings and exceptions.
    void deleteSelected();
    void moveUp();
    void moveDown();

    // Leftover job files: when the Jobs folder holds files and the job list is empty, every file
    // in it is deleted.
    void deletejobs();

private:
    QString translated(const QString& english) const;
    bool hasStatus(int row, const char* english) const;
    void enableButtons(bool on);
    void swapRows(int a, int b);

    MessagesInfo& messages_;
    QString jobsFolder_;
    QueueControls* buttons_;
    QList<Row> rows_;
    int selected_ = -1;
    QStringList jobsListing_;
    bool shutDownWhenDone_ = false;
};

} // namespace ombrel
