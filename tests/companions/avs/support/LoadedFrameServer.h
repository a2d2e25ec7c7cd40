#pragma once

#include "avs/api/FrameServerLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace ombrel::avs::test {

// The frame server as its readers get it: libombrel-avs.so of the program folder, loaded with
// dlopen through the public interface.
class LoadedFrameServer {
public:
    LoadedFrameServer();

    FrameServer& server() { return library_.server(); }

    // Opens `text` as a script stored at `scriptPath`; fails the test when it does not open.
    std::unique_ptr<Clip> open(const std::string& text, const std::string& scriptPath);
    // The error text of a script that must not open (empty when it opened after all).
    std::string openingError(const std::string& text, const std::string& scriptPath);

    // Frame n of `clip` in `format`, packed; fails the test when it cannot be served.
    static std::vector<std::uint8_t> frame(Clip& clip, int n,
                                           PixelFormat format = PixelFormat::Native);

    static std::string programFolder();

private:
    FrameServerLibrary library_;
};

} // namespace ombrel::avs::test
