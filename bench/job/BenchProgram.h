#pragma once

#include "jobs/JobFile.h"
#include "pipeline/JobPipeline.h"
#include "pipeline/PipelineNotices.h"
#include "pipeline/PipelineQueue.h"
#include "support/SourceClips.h"

#include <QStringList>
#include <memory>

namespace ombrel {

// The program around the pipeline while the bench runs a job: a queue of one row, the tools
// present, the notices kept.
class BenchProgram : public PipelineQueue, public ToolPresence, public PipelineNotices {
public:
    void setRow(const QString& jobName);
    QString status() const { return englishStatusWord(status_); }

    void setJobStatus(const QString& jobName, JobStatus status) override;
    int rowOfJob(const QString& jobName) const override;
    int jobCount() const override { return 1; }
    QString jobNameAt(int) const override { return jobName_; }
    JobStatus statusAt(int) const override { return status_; }
    QString statusTextAt(int) const override { return status(); }
    void removeRow(int) override {}
    void refreshJobsListing() override {}
    bool shutDownWhenDone() const override { return false; }

    bool xvidCodecFound() override { return true; }
    bool avisynthFound() override { return true; }

    void showNotice(const QString& text) override { notices_ << text; }

private:
    QString jobName_;
    JobStatus status_ = JobStatus::Waiting;
    QStringList notices_;
};

// A pipeline on the program folder's own programs, with `program` around it, `messages` answering
// its questions and its job files in `folder`/Jobs.
std::unique_ptr<JobPipeline> makeBenchPipeline(BenchProgram& program, MessagesInfo& messages,
                                               const QString& folder);

// A job of the bench on a generated clip: `runner` runs it, the output of `megabytes` lands in
// `folder` as "<clip>_new.avi", every audio stream of the clip is kept.
JobSettings benchJob(const bench::SourceClip& clip, const QString& source, const QString& folder,
                     const QString& runner, const QString& megabytes);

} // namespace ombrel
