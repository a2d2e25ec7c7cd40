#pragma once

#include <QFlags>

namespace ombrel {

// Why a job failed; a job can collect more than one, and any of them ends it "failed".
enum class JobFailure {
    SourceMissing = 0x01,
    VideoExtract = 0x02,
    FirstPass = 0x04,
    SecondPass = 0x08,
    Mux = 0x10,
    // Something of this machine, not of the video: the working folder could not be made, a job
    // list or the log could not be written, or a program could not be started. The job ends
    // "failed" even when an older output file exists.
    Setup = 0x20,
    // The audio leaves no room for the video in the target size.
    TargetTooSmall = 0x40,
    // The encoding script cannot be written for this job (a path it cannot carry).
    Script = 0x80,
    // The job file lacks keys or names a working folder that is not the output's: nothing of it
    // can be trusted, not even where its log would go.
    JobFile = 0x100,
    // A program of a stage was killed before it ended: whatever it wrote is unfinished.
    ProgramKilled = 0x200,
    // The source is not the file that was analysed when the job was added, or it changed while
    // the job read it.
    SourceChanged = 0x400,
    // Another run of Ombrel is making the same output: its working folder and log are that
    // run's, and nothing of them may be touched.
    OutputInUse = 0x800,
};
Q_DECLARE_FLAGS(JobFailures, JobFailure)
Q_DECLARE_OPERATORS_FOR_FLAGS(JobFailures)

} // namespace ombrel
