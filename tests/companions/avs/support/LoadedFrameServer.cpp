/*
 * Loads the frame server library from the program folder and wraps its calls for tests, turning
 * failures into test failures or error texts.
 */
#include "companions/avs/support/LoadedFrameServer.h"

#include "companions/avs/support/Pictures.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ombrel::avs::test {

std::string LoadedFrameServer::programFolder() {
    const char* folder = std::getenv("OMBREL_PROGRAM_DIR");
    // A set, non-empty OMBREL_PROGRAM_DIR overrides the folder fixed at build time.
    return folder && *folder ? folder : OMBREL_PROGRAM_DIR;
}

LoadedFrameServer::LoadedFrameServer() {
    std::string error;
    if (!library_.load(programFolder() + "/" + kFrameServerLibraryFileName, error)) {
        // Throwing here makes any test or fixture that holds a LoadedFrameServer fail at
        // construction when the library cannot be loaded.
        throw std::runtime_error(error);
    }
}

std::unique_ptr<Clip> LoadedFrameServer::open(const std::string& text,
                                              const std::string& scriptPath) {
    std::string error;
    std::unique_ptr<Clip> clip = server().openScriptText(text, scriptPath, error);
    if (!clip) {
        // Records a non-fatal failure with the script text, and still returns the null clip so
        // callers can ASSERT on it.
        ADD_FAILURE() << "the script did not open: " << error << "\n" << text;
    }
    return clip;
}

std::string LoadedFrameServer::openingError(const std::string& text,
                                            const std::string& scriptPath) {
    std::string error;
    std::unique_ptr<Clip> clip = server().openScriptText(text, scriptPath, error);
    return clip ? std::string() : error;
}

std::vector<std::uint8_t> LoadedFrameServer::frame(Clip& clip, int n, PixelFormat format) {
    FrameView view;
    std::string error;
    if (!clip.getFrame(n, format, view, error)) {
        ADD_FAILURE() << "frame " << n << " was not served: " << error;
        // Returns an empty vector after recording the failure, so the caller keeps running.
        return {};
    }
    return packedPixels(view);
}

} // namespace ombrel::avs::test
