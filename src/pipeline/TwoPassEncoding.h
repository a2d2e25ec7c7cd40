#pragma once

#include "pipeline/Stage.h"
#include "pipeline/StageDriverHost.h"

#include <QString>
#include <QStringList>

namespace ombrel {

class ErrorWatch;
class ScriptEditor;

// The stages after the audio: the XviD target size, the encoding script (and the editor when the
// job asks for it), the two XviD passes and the muxing start. Each pass is a VirtualDubMod run
// over script.avs with the codec's state for that pass; each stage is judged by the file it
// leaves. A failing stage ends the job through the completion step.
class TwoPassEncoding : public EncodingStages {
public:
    // `editor` none: a job that asks to edit its script starts at once (a program without
    // windows).
    TwoPassEncoding(ErrorWatch& errorWatch, ScriptEditor* editor);

    void continueAfterAudio(StageDriver& driver) override;
    // The first pass: logs the script as it now stands, configures the codec, runs 1pass.jobs.
    void startFirstPass(StageDriver& driver);
    void onFirstPassEnded(StageDriver& driver) override;
    void onSecondPassEnded(StageDriver& driver) override;
    // After a successful second pass of a job with audio.
    void startMuxing(StageDriver& driver);

private:
    // False when the job has ended.
    bool analyseTargetSize(StageDriver& driver);
    bool writeScript(StageDriver& driver);
    void startPass(StageDriver& driver, int pass);
    // Right after the runner's start: its error window's text goes into the job's log.
    void watchForErrors(StageDriver& driver, Stage stage);

    ErrorWatch& errorWatch_;
    ScriptEditor* editor_;
};

// The first stream's file that muxing reads: "<prefix>0.<format>" for the first of mp3, ac3, wav,
// ogg and dts that exists in the working folder ("sound" for converted audio, else "audio");
// empty when none does.
QString firstAudioFileForMuxing(const QString& workingFolder, bool convertAudio);

// script.avs as lines (an unreadable file has none).
QStringList readScriptLines(const QString& path);

} // namespace ombrel
