#pragma once

#include "pipeline/JobPlan.h"

namespace ombrel {

// The steps before the encoding, for a job with audio: the video stream and each audio stream
// copied out of the source, and with the MP3 conversion, each stream through azid (ac3 streams
// only) and lame. Streams are numbered 1 and 2; their files 0 and 1.

class VideoExtraction : public JobStep {
public:
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;
};

// A stream that cannot be extracted is logged and the job goes on: the muxing finds what is
// missing.
class AudioExtraction : public JobStep {
public:
    explicit AudioExtraction(int stream) : stream_(stream) {}
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;

private:
    int stream_;
};

class AzidPreparation : public JobStep {
public:
    explicit AzidPreparation(int stream) : stream_(stream) {}
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;

private:
    int stream_;
};

// Judged by its MP3 file; a failed conversion is logged and the job goes on.
class LameConversion : public JobStep {
public:
    explicit LameConversion(int stream) : stream_(stream) {}
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;

private:
    int stream_;
};

// A job without audio whose settings still ask for the MP3 conversion logs the conversion's
// result all the same, judged by the MP3 file of the stream noted last (by an earlier job, if
// any), as the log has always shown it.
class ConversionWithoutStream : public JobStep {
public:
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;
};

// The format ("mp3", "ac3", ...) of the job's audio stream 1 or 2, empty for none.
QString audioFormat(const JobSettings& job, int stream);

} // namespace ombrel
