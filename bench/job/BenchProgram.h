#pragma once

#include "pipeline/PipelineNotices.h"
#include "pipeline/PipelineQueue.h"

#include <QStringList>

namespace ombrel {

// The program around the pipeline while the bench runs a job: a queue of one row, its buttons,
// the tools present, the notices kept.
class BenchProgram : public PipelineQueue,
                     public QueueButtons,
                     public ToolPresence,
                     public PipelineNotices {
public:
    void setRow(const QString& jobName);
    QString status() const { return status_; }
    bool idle() const { return startEnabled_ && !stopEnabled_; }

    void setJobStatus(const QString& jobName, JobStatus status) override;
    int rowOfJob(const QString& jobName) const override;
    int rowCount() const override { return 1; }
    QString jobNameAt(int) const override { return jobName_; }
    QString statusTextAt(int) const override { return status_; }
    void removeRow(int) override {}
    void refreshJobsListing() override {}
    bool shutDownWhenDone() const override { return false; }

    void setStartEnabled(bool enabled) override { startEnabled_ = enabled; }
    void setStopEnabled(bool enabled) override { stopEnabled_ = enabled; }
    void setEditingEnabled(bool) override {}

    bool xvidCodecFound() override { return true; }
    bool avisynthFound() override { return true; }

    void showNotice(const QString& text) override { notices_ << text; }

private:
    QString jobName_;
    QString status_;
    bool startEnabled_ = true;
    bool stopEnabled_ = false;
    QStringList notices_;
};

} // namespace ombrel
