#pragma once

#include "pipeline/JobPlan.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ombrel {

// The steps after the audio: the XviD target size, the encoding script (and the editor when the
// job asks for it), the two XviD passes, the muxing and the completion. Each pass is a
// VirtualDubMod run over script.avs with the codec's state for that pass; each is judged by the
// file it leaves.

// Measures what the audio and the container take of the target and leaves the rest to the video.
class TargetSizeStep : public JobStep {
public:
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;
};

class ScriptWriting : public JobStep {
public:
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;

private:
    QString problem_;
};

// The user edits script.avs; the job goes on when the editor closes.
class ScriptEditing : public JobStep {
public:
    explicit ScriptEditing(ScriptEditor& editor) : editor_(editor) {}
    QString name() const override;
    Started start(StepContext& context) override;

private:
    ScriptEditor& editor_;
};

// An XviD pass. The first logs the script as it now stands before it starts; the runner's error
// window is watched for during it when there is a watch.
class EncodingPass : public JobStep {
public:
    EncodingPass(int pass, ErrorWatch* errorWatch) : pass_(pass), errorWatch_(errorWatch) {}
    QString name() const override;
    Started start(StepContext& context) override;
    StepJudgement judge(StepContext& context, int exitCode) override;

private:
    int pass_;
    ErrorWatch* errorWatch_;
    QDateTime started_;
};

// Joins picture.avi and the audio into the output; the completion judges the result.
class Muxing : public JobStep {
public:
    explicit Muxing(ErrorWatch* errorWatch) : errorWatch_(errorWatch) {}
    QString name() const override;
    Started start(StepContext& context) override;

private:
    ErrorWatch* errorWatch_;
};

// The last step of every job: the completion, which every failing step reaches as well.
class Completion : public JobStep {
public:
    QString name() const override;
    Started start(StepContext& context) override;
};

// The first stream's file that muxing reads: "<prefix>0.<format>" for the first of mp3, ac3, wav,
// ogg and dts that exists in the working folder ("sound" for converted audio, else "audio");
// empty when none does.
QString firstAudioFileForMuxing(const QString& workingFolder, bool convertAudio);

// script.avs as lines (an unreadable file has none).
QStringList readScriptLines(const QString& path);

} // namespace ombrel
