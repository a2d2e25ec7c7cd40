/*
 * Keeps the running-stage flags and the failure flags of the running job. setRunning sets the flag
 * of the given stage and clears all others, so at most one stage counts as running. isRunning and
 * anyRunning read these flags, and clearRunning and clearFailures reset them.
 */
#include "pipeline/JobRuntime.h"

namespace ombrel {

void JobRuntime::setRunning(RunningStage stage) {
    running_audio_extract = stage == RunningStage::AudioExtract;
    running_video_extract = stage == RunningStage::VideoExtract;
    running_lame = stage == RunningStage::Lame;
    running_azid = stage == RunningStage::Azid;
    running_first_pass = stage == RunningStage::FirstPass;
    running_second_pass = stage == RunningStage::SecondPass;
    running_mux = stage == RunningStage::Mux;
}

void JobRuntime::clearRunning() {
    // Unlike setRunning, this leaves no stage marked.
    running_audio_extract = running_video_extract = running_lame = running_azid =
        running_first_pass = running_second_pass = running_mux = false;
}

bool JobRuntime::isRunning(RunningStage stage) const {
    switch (stage) {
    case RunningStage::AudioExtract:
        return running_audio_extract;
    case RunningStage::VideoExtract:
        return running_video_extract;
    case RunningStage::Lame:
        return running_lame;
    case RunningStage::Azid:
        return running_azid;
    case RunningStage::FirstPass:
        return running_first_pass;
    case RunningStage::SecondPass:
        return running_second_pass;
    case RunningStage::Mux:
        return running_mux;
    }
    // Reached only for a value outside the listed stages, which counts as not running.
    return false;
}

bool JobRuntime::anyRunning() const {
    return running_audio_extract || running_video_extract || running_lame || running_azid ||
           running_first_pass || running_second_pass || running_mux;
}

void JobRuntime::clearFailures() {
    job_aborted = false;
    // The abort and closing marks are reset here too, though anyFailure does not count them.
    app_closing = false;
    source_missing = video_extract_failed = first_pass_failed = second_pass_failed = mux_failed =
        false;
    setup_failed = target_too_small = script_failed = false;
}

bool JobRuntime::anyFailure() const {
    return source_missing || video_extract_failed || first_pass_failed || second_pass_failed ||
           mux_failed || setup_failed || target_too_small || script_failed;
}

} // namespace ombrel
