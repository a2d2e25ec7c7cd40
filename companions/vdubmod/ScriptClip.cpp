/*
 * Loads the frame-server library from the program folder and opens a script through it. It then
 * checks that the script's video info describes a usable video. frame() fetches frames in the
 * script's own pixel format into a single view that is reused for every call.
 */
#include "vdubmod/ScriptClip.h"

#include "vdubmod/RunnerError.h"

#include <climits>

namespace ombrel::vdub {

std::unique_ptr<ScriptClip> ScriptClip::open(const std::string& path,
                                             const std::string& programFolder) {
    std::unique_ptr<ScriptClip> script(new ScriptClip);
    std::string error;
    // On failure the library fills error with its own message, which is passed on unchanged.
    if (!script->library_.load(programFolder + "/" + avs::kFrameServerLibraryFileName, error)) {
        throw RunnerError(error);
    }
    script->clip_ = script->library_.server().openScript(path, error);
    if (!script->clip_) {
        // Falls back to a generic message when the server gives no text.
        throw RunnerError(error.empty() ? "Cannot open \"" + path + "\"" : error);
    }
    script->info_ = script->clip_->videoInfo();
    // Numerator and denominator are capped at INT_MAX because frameRate() narrows them to int for
    // AVRational. Example: 30000/1001 passes, while a zero denominator is refused.
    if (script->info_.width <= 0 || script->info_.height <= 0 || script->info_.frameCount <= 0 ||
        script->info_.frameRate.num <= 0 || script->info_.frameRate.den <= 0 ||
        script->info_.frameRate.num > INT_MAX || script->info_.frameRate.den > INT_MAX) {
        throw RunnerError("\"" + path + "\" yields no video");
    }
    return script;
}

ScriptClip::~ScriptClip() {
    // The clip belongs to the library and goes before it.
    clip_.reset();
}

AVRational ScriptClip::frameRate() const {
    return AVRational{int(info_.frameRate.num), int(info_.frameRate.den)};
}

const avs::FrameView& ScriptClip::frame(int n) {
    std::string error;
    // view_ is overwritten on each call, so the reference returned by the previous call then shows
    // the new frame.
    if (!clip_->getFrame(n, avs::PixelFormat::Native, view_, error)) {
        throw RunnerError(error.empty() ? "The script cannot deliver frame " + std::to_string(n)
                                        : error);
    }
    return view_;
}

} // namespace ombrel::vdub
