#include "pipeline/JobPlan.h"

#include "pipeline/AudioCommands.h"
#include "pipeline/JobLists.h"
#include "pipeline/StageDriver.h"
#include "platform/MessagesInfo.h"

#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

QString inWorkingFolder(const StageDriver& driver, const QString& name) {
    return driver.workingFolder() + u'/' + name;
}

JobListTranslate translator(StageDriver& driver) {
    return [&driver](const QString& text) { return driver.host().messages->translate(text); };
}

// The streams' numbers run 1 and 2; their files are numbered 0 and 1.
QString fileIndex(int stream) {
    return QString::number(stream - 1);
}

QString formatOf(const JobSettings& job, int stream) {
    return (stream == 2 ? job.audio2 : job.audio1).value_or(QString());
}

// A job with two streams names the stream in its lines ("Audio 2 ..."); one with a single
// stream does not.
QString streamLine(const JobSettings& job, int stream, const QString& numbered,
                   const QString& single) {
    return job.audio2 ? numbered.arg(stream) : single;
}

class VideoExtraction : public JobStep {
public:
    Started start(StageDriver& driver) override {
        driver.startVirtualDubMod(
            Stage::VideoExtract, QString::fromLatin1(demuxVideoJobListName),
            demuxVideoJobList(JobListValues::of(driver.job()), translator(driver)),
            QStringLiteral("Saving video stream..."));
        return Started::Program;
    }
    StepJudgement judge(StageDriver& driver, int) override {
        driver.noteAudioStream(1);
        if (!QFileInfo::exists(inWorkingFolder(driver, QStringLiteral("video.avi")))) {
            return {{QStringLiteral("Saving video stream failed :( .")}, JobFailure::VideoExtract};
        }
        return {{QStringLiteral("Video stream saved.")}, std::nullopt};
    }
};

// A stream that cannot be extracted is logged and the job goes on: the muxing finds what is
// missing.
class AudioExtraction : public JobStep {
public:
    explicit AudioExtraction(int stream) : stream_(stream) {}

    Started start(StageDriver& driver) override {
        const JobSettings& job = driver.job();
        driver.noteAudioStream(stream_);
        driver.startVirtualDubMod(Stage::AudioExtract, QString::fromLatin1(demuxAudioJobListName),
                                  demuxAudioJobList(JobListValues::of(job), fileIndex(stream_),
                                                    formatOf(job, stream_), translator(driver)),
                                  streamLine(job, stream_,
                                             QStringLiteral("Demuxing %1 audio stream..."),
                                             QStringLiteral("Demuxing audio stream...")));
        return Started::Program;
    }
    StepJudgement judge(StageDriver& driver, int) override {
        const JobSettings& job = driver.job();
        const bool extracted = QFileInfo::exists(inWorkingFolder(
            driver, QStringLiteral("audio") + fileIndex(stream_) + u'.' + formatOf(job, stream_)));
        return {{extracted
                     ? streamLine(job, stream_, QStringLiteral("Audio %1 demuxing finished."),
                                  QStringLiteral("Audio demuxing finished."))
                     : streamLine(job, stream_, QStringLiteral("Audio %1 demuxing failed :( ."),
                                  QStringLiteral("Audio demuxing failed :( ."))},
                std::nullopt};
    }

private:
    int stream_;
};

class AzidPreparation : public JobStep {
public:
    explicit AzidPreparation(int stream) : stream_(stream) {}

    Started start(StageDriver& driver) override {
        driver.noteAudioStream(stream_);
        driver.startAudioTool(Stage::Azid,
                              azidCommand(driver.environment().programFolder,
                                          driver.workingFolder(), fileIndex(stream_)),
                              QStringLiteral("Preparing ac3 stream..."));
        return Started::Program;
    }
    StepJudgement judge(StageDriver&, int) override {
        return {{QStringLiteral("Preparing ac3 audio finished.")}, std::nullopt};
    }

private:
    int stream_;
};

// The conversion is judged by its MP3 file; a failed one is logged and the job goes on.
QString conversionLine(const JobSettings& job, int stream, bool written) {
    return written ? streamLine(job, stream, QStringLiteral("Audio %1 conversion completed."),
                                QStringLiteral("Audio conversion completed."))
                   : streamLine(job, stream, QStringLiteral("Audio %1 conversion failed :("),
                                QStringLiteral("Audio conversion failed :("));
}

class LameConversion : public JobStep {
public:
    explicit LameConversion(int stream) : stream_(stream) {}

    Started start(StageDriver& driver) override {
        const JobSettings& job = driver.job();
        driver.noteAudioStream(stream_);
        driver.startAudioTool(
            Stage::Lame,
            lameCommand(driver.environment().programFolder, driver.workingFolder(),
                        fileIndex(stream_), formatOf(job, stream_), job.audioConversion->mode,
                        job.audioConversion->bitrate),
            streamLine(job, stream_, QStringLiteral("Converting %1 audio stream..."),
                       QStringLiteral("Converting audio stream...")));
        return Started::Program;
    }
    StepJudgement judge(StageDriver& driver, int exitCode) override {
        StepJudgement judgement;
        const QString mp3 = inWorkingFolder(driver, QStringLiteral("sound") + fileIndex(stream_) +
                                                        QStringLiteral(".mp3"));
        // lame that ends with an error (a full disk, say) leaves the MP3 it was writing cut
        // short: it goes, so that the cut sound is never muxed.
        if (exitCode != 0 && !driver.jobCompleted() && QFile::exists(mp3)) {
            QFile::remove(mp3);
            judgement.messages << QStringLiteral(
                                      "lame ended with exit code %1: the MP3 file it left is "
                                      "incomplete.")
                                      .arg(exitCode);
        }
        judgement.messages << conversionLine(driver.job(), stream_, QFileInfo::exists(mp3));
        return judgement;
    }

private:
    int stream_;
};

// A job without audio whose settings still ask for the MP3 conversion logs the conversion's
// result all the same, judged by the MP3 file of the stream noted last (by an earlier job, if
// any), as the log has always shown it.
class ConversionWithoutStream : public JobStep {
public:
    Started start(StageDriver&) override { return Started::Done; }
    StepJudgement judge(StageDriver& driver, int) override {
        const bool written = QFileInfo::exists(
            inWorkingFolder(driver, QStringLiteral("sound") + driver.runtime().lastAudioIndex +
                                        QStringLiteral(".mp3")));
        return {{conversionLine(driver.job(), 0, written)}, std::nullopt};
    }
};

class EncodingStagesStep : public JobStep {
public:
    Started start(StageDriver& driver) override {
        const JobSettings& job = driver.job();
        // Streams kept as they are end on the first stream noted, as they always have: a later
        // job without audio looks for its converted sound under it.
        if (job.audio1 && !job.audioConversion) {
            driver.noteAudioStream(1);
        }
        driver.host().encoding->continueAfterAudio(driver);
        return Started::HandedOn;
    }
    StepJudgement judge(StageDriver&, int) override { return {}; }
};

} // namespace

JobPlan jobPlan(const JobSettings& job) {
    JobPlan plan;
    const int streams = !job.audio1 ? 0 : job.audio2 ? 2 : 1;
    if (streams > 0) {
        plan.push_back(std::make_unique<VideoExtraction>());
        for (int stream = 1; stream <= streams; ++stream) {
            plan.push_back(std::make_unique<AudioExtraction>(stream));
        }
        if (job.audioConversion) {
            for (int stream = 1; stream <= streams; ++stream) {
                if (formatOf(job, stream) == u"ac3") {
                    plan.push_back(std::make_unique<AzidPreparation>(stream));
                }
                plan.push_back(std::make_unique<LameConversion>(stream));
            }
        }
    } else if (job.audioConversion) {
        plan.push_back(std::make_unique<ConversionWithoutStream>());
    }
    plan.push_back(std::make_unique<EncodingStagesStep>());
    return plan;
}

} // namespace ombrel
