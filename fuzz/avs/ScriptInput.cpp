// Feeds arbitrary text to the script runner as a script and pulls frames from whatever clip it
// yields. Functions that open files or load libraries are left out: the fuzzer would only open
// files at random. Every outcome must be a clip or a ScriptError, never a crash, a hang, a leak
// or undefined behaviour.

#include "FuzzInputs.h"
#include "avs/functions/BuiltinFunctions.h"
#include "avs/script/ScriptError.h"
#include "avs/script/ScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

using namespace ombrel::avs;

namespace {

// Frames larger than this are not pulled: the point is the language, not the allocator.
constexpr long long kMaxPixels = 1 << 20;

FunctionRegistry sandboxedFunctions() {
    static const std::set<std::string> touchFiles = {"avisource", "directshowsource", "loadplugin",
                                                     "loadvirtualdubplugin"};
    FunctionRegistry functions;
    for (const FunctionDescriptor* descriptor : builtinFunctions()) {
        if (!touchFiles.count(lowercase(std::string(descriptor->name)))) {
            functions.add(*descriptor);
        }
    }
    return functions;
}

} // namespace

void ombrel::fuzz::runScriptInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FunctionRegistry functions = sandboxedFunctions();
    try {
        const ClipPtr clip = runScript(text, "/fuzz/script.avs", functions);
        const VideoProperties& video = clip->video();
        if (static_cast<long long>(video.width) * video.height <= kMaxPixels) {
            clip->frame(0);
            clip->frame(video.frameCount - 1);
        }
    } catch (const ScriptError&) {
    } catch (const FrameError&) {
    }
}
