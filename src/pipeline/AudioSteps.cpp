/*
 * Runs the steps that copy the video and audio streams out of the source with VirtualDubMod and
 * pass the audio through azid and lame. Each start launches a tool through the StepContext, and
 * each judge turns the files left in the working folder into log lines. Streams 1 and 2 map to
 * files 0 and 1 through fileIndex. The steps share JobRuntime's lastAudioIndex, which is kept from
 * job to job and which ConversionWithoutStream reads. VideoExtraction's judge is the only one here
 * that sets a failure; the others report and let the job go on.
 */
#include "pipeline/AudioSteps.h"

#include "jobs/JobFile.h"
#include "pipeline/AudioCommands.h"
#include "pipeline/DriverEnvironment.h"
#include "pipeline/JobLists.h"
#include "pipeline/JobRuntime.h"

#include <QFile>
#include <QFileInfo>

namespace ombrel {

namespace {

// Stream 1 gives "0" and stream 2 gives "1", the digit used in audio<N>, sound<N> and the demux
// job list.
QString fileIndex(int stream) {
    return QString::number(stream - 1);
}

// The stream a step took up last, kept from one job to the next.
void noteAudioStream(StepContext& context, int stream) {
    // Stored as the file digit, not the stream number, so ConversionWithoutStream can put it
    // straight into "sound<N>.mp3".
    context.state().lastAudioIndex = fileIndex(stream);
}

// A job with two streams names the stream in its lines ("Audio 2 ..."); one with a single
// stream does not.
QString streamLine(const JobSettings& job, int stream, const QString& numbered,
                   const QString& single) {
    // Only the numbered text gets the stream filled in; `single` is returned unchanged.
    return job.audio2 ? numbered.arg(stream) : single;
}

QString conversionLine(const JobSettings& job, int stream, bool written) {
    return written ? streamLine(job, stream, QStringLiteral("Audio %1 conversion completed."),
                                QStringLiteral("Audio conversion completed."))
                   : streamLine(job, stream, QStringLiteral("Audio %1 conversion failed :("),
                                QStringLiteral("Audio conversion failed :("));
}

} // namespace

// Stream 2 reads audio2 and any other number reads audio1; an unset stream gives an empty format,
// as for stream 2 of a one-stream job.
QString audioFormat(const JobSettings& job, int stream) {
    return (stream == 2 ? job.audio2 : job.audio1).value_or(QString());
}

// --- Video extraction ---

QString VideoExtraction::name() const {
    return QStringLiteral("video extraction");
}

JobStep::Started VideoExtraction::start(StepContext& context) {
    context.startVirtualDubMod(
        Stage::VideoExtract, QString::fromLatin1(demuxVideoJobListName),
        demuxVideoJobList(JobListValues::of(context.job()), jobListTranslator(context)),
        QStringLiteral("Saving video stream..."));
    return Started::Running;
}

StepJudgement VideoExtraction::judge(StepContext& context, int) {
    // Resets the noted stream to file "0" before any audio step of this job has run.
    noteAudioStream(context, 1);
    // A missing video.avi fails the job with VideoExtract; nothing else VirtualDubMod left is
    // checked.
    if (!QFileInfo::exists(inWorkingFolder(context, QStringLiteral("video.avi")))) {
        return {{QStringLiteral("Saving video stream failed :( .")}, JobFailure::VideoExtract};
    }
    return {{QStringLiteral("Video stream saved.")}, std::nullopt};
}

// --- Audio extraction ---

QString AudioExtraction::name() const {
    return QStringLiteral("audio extraction %1").arg(stream_);
}

JobStep::Started AudioExtraction::start(StepContext& context) {
    const JobSettings& job = context.job();
    // Noted at start, so the value holds even when the extraction then fails.
    noteAudioStream(context, stream_);
    context.startVirtualDubMod(
        Stage::AudioExtract, QString::fromLatin1(demuxAudioJobListName),
        demuxAudioJobList(JobListValues::of(job), fileIndex(stream_), audioFormat(job, stream_),
                          jobListTranslator(context)),
        streamLine(job, stream_, QStringLiteral("Demuxing %1 audio stream..."),
                   QStringLiteral("Demuxing audio stream...")));
    return Started::Running;
}

StepJudgement AudioExtraction::judge(StepContext& context, int) {
    const JobSettings& job = context.job();
    // Streams kept as they are end on the first stream noted, as they always have: a later job
    // without audio looks for its converted sound under it.
    if (!job.audioConversion) {
        noteAudioStream(context, 1);
    }
    // Stream 1 with format "ac3" is looked for as "audio0.ac3"; both outcomes return no failure.
    const bool extracted = QFileInfo::exists(inWorkingFolder(
        context, QStringLiteral("audio") + fileIndex(stream_) + u'.' + audioFormat(job, stream_)));
    return {{extracted ? streamLine(job, stream_, QStringLiteral("Audio %1 demuxing finished."),
                                    QStringLiteral("Audio demuxing finished."))
                       : streamLine(job, stream_, QStringLiteral("Audio %1 demuxing failed :( ."),
                                    QStringLiteral("Audio demuxing failed :( ."))},
            std::nullopt};
}

// --- azid ---

QString AzidPreparation::name() const {
    return QStringLiteral("azid %1").arg(stream_);
}

JobStep::Started AzidPreparation::start(StepContext& context) {
    noteAudioStream(context, stream_);
    context.startAudioTool(Stage::Azid,
                           azidCommand(context.environment().programFolder,
                                       context.job().workingFolder(), fileIndex(stream_)),
                           QStringLiteral("Preparing ac3 stream..."));
    return Started::Running;
}

StepJudgement AzidPreparation::judge(StepContext&, int) {
    // Always reports success, whatever azid's exit code or output.
    return {{QStringLiteral("Preparing ac3 audio finished.")}, std::nullopt};
}

// --- lame ---

QString LameConversion::name() const {
    return QStringLiteral("lame %1").arg(stream_);
}

JobStep::Started LameConversion::start(StepContext& context) {
    const JobSettings& job = context.job();
    noteAudioStream(context, stream_);
    // Dereferences audioConversion, so the step expects a job whose settings ask for the MP3
    // conversion.
    context.startAudioTool(Stage::Lame,
                           lameCommand(context.environment().programFolder, job.workingFolder(),
                                       fileIndex(stream_), audioFormat(job, stream_),
                                       job.audioConversion->mode, job.audioConversion->bitrate),
                           streamLine(job, stream_, QStringLiteral("Converting %1 audio stream..."),
                                      QStringLiteral("Converting audio stream...")));
    return Started::Running;
}

StepJudgement LameConversion::judge(StepContext& context, int exitCode) {
    StepJudgement judgement;
    const QString mp3 = inWorkingFolder(context, QStringLiteral("sound") + fileIndex(stream_) +
                                                     QStringLiteral(".mp3"));
    // lame that ends with an error (a full disk, say) leaves the MP3 it was writing cut short:
    // it goes, so that the cut sound is never muxed.
    if (exitCode != 0 && QFile::exists(mp3)) {
        QFile::remove(mp3);
        judgement.messages << QStringLiteral("lame ended with exit code %1: the MP3 file it left "
                                             "is incomplete.")
                                  .arg(exitCode);
    }
    // Checked after the removal: a nonzero exit always ends in the failed line, as does a zero
    // exit that left no file; the exit-code line appears only when a file was removed.
    judgement.messages << conversionLine(context.job(), stream_, QFileInfo::exists(mp3));
    return judgement;
}

// --- The conversion of a job without audio ---

QString ConversionWithoutStream::name() const {
    return QStringLiteral("conversion without audio");
}

// Starts no tool and returns Done at once.
JobStep::Started ConversionWithoutStream::start(StepContext&) {
    return Started::Done;
}

StepJudgement ConversionWithoutStream::judge(StepContext& context, int) {
    // Uses whatever index the last audio step noted, of this job or an earlier one, not a stream
    // of this job.
    const bool written = QFileInfo::exists(
        inWorkingFolder(context, QStringLiteral("sound") + context.state().lastAudioIndex +
                                     QStringLiteral(".mp3")));
    // Stream 0 only fills the numbered text, which is chosen when audio2 is set.
    return {{conversionLine(context.job(), 0, written)}, std::nullopt};
}

} // namespace ombrel
