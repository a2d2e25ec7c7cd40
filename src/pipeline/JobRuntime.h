#pragma once

#include "pipeline/FileStamp.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace ombrel {

// The stage whose process runs; the order is the order in which an abort looks for it.
enum class RunningStage { AudioExtract, VideoExtract, Lame, Azid, FirstPass, SecondPass, Mux };

// The values the stage driver keeps between the stages of the running job (one set: one job runs
// at a time). Everything else about the job is read from its job file when a stage needs it.
struct JobRuntime {
    // 0 idle, 1 normal, 2 high, 3 real time; a job with another priority word keeps the last one.
    quint8 process_priority = 0;
    QDateTime job_start_time;
    QString log_folder;    // the output's folder, without a trailing "/"
    QString log_base_name; // the output's name without its extension
    QString current_audio_format;
    QString current_audio_index; // "0" or "1"
    int demux_count = 0;         // audio extractions started for this job
    int convert_count = 0;       // ends of the audio extraction handler since the last start
    double measured_video_size = 0;
    qint64 xvid_target_kb = 0;
    QObject* focus_window = nullptr; // the program's own window that had the focus at a start

    bool job_aborted = false;
    bool app_closing = false;

    bool source_missing = false;
    bool video_extract_failed = false;
    bool first_pass_failed = false;
    bool second_pass_failed = false;
    bool mux_failed = false;
    // The job could not go on for a reason of this machine, not of the video: its working
    // folder could not be made, a job list or the log could not be written, or a program could
    // not be started. The job ends "failed" even when an older output file exists.
    bool setup_failed = false;
    // The audio leaves no room for the video in the target size.
    bool target_too_small = false;
    // The encoding script cannot be written for this job (a path it cannot carry).
    bool script_failed = false;

    // The output file as it was when the job started: a file that is still the same when the job
    // ends was not written by it, and counts as missing.
    FileStamp output_at_start;

    bool running_audio_extract = false;
    bool running_video_extract = false;
    bool running_lame = false;
    bool running_azid = false;
    bool running_first_pass = false;
    bool running_second_pass = false;
    bool running_mux = false;

    QDateTime first_pass_start;
    QDateTime second_pass_start;
    QString vdm_error_text;

    // Sets the stage's running flag and clears the other six.
    void setRunning(RunningStage stage);
    void clearRunning();
    bool anyRunning() const;
    bool isRunning(RunningStage stage) const;
    // What every start clears.
    void clearFailures();
    // Any failure flag is set.
    bool anyFailure() const;
};

} // namespace ombrel
