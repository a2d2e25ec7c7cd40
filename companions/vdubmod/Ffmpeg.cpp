/*
 * Allocates the FFmpeg packet and frame owners and turns negative FFmpeg codes and unusable path
 * arguments into RunnerError, so callers can chain FFmpeg calls without testing each result.
 */
#include "vdubmod/Ffmpeg.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

Packet newPacket() {
    Packet packet(av_packet_alloc());
    if (!packet) {
        throw RunnerError("Out of memory");
    }
    return packet;
}

Frame newFrame() {
    Frame frame(av_frame_alloc());
    if (!frame) {
        throw RunnerError("Out of memory");
    }
    return frame;
}

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int checkFfmpeg(int code, const std::string& what) {
    if (code < 0) {
        throw RunnerError(what + ": " + ffmpegErrorText(code));
    }
    return code;
}

std::string checkedPath(const std::string& path) {
    if (path.empty()) {
        throw RunnerError("An empty file name was given");
    }
    // A NUL inside the string would quietly shorten the name wherever it is passed on as a C
    // string.
    if (path.find('\0') != std::string::npos) {
        throw RunnerError("A file name holds a NUL character");
    }
    return path;
}

} // namespace ombrel::vdub
