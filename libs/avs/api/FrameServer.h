#pragma once

// The frame server's public interface: what a program needs to open an AviSynth-style script
// (".avs") and pull its pictures and sound. The frame server is the shared library
// libombrel-avs.so in the program folder; programs load it at run time with dlopen (see
// FrameServerLibrary.h, which does that) and never link against it.
//
// Typical use:
//
//     ombrel::avs::FrameServerLibrary library;
//     std::string error;
//     if (!library.load(programFolder + "/libombrel-avs.so", error)) { report(error); }
//     std::unique_ptr<ombrel::avs::Clip> clip = library.server().openScript(path, error);
//     if (!clip) { report(error); }   // e.g. Script error: there is no function named "Foo"
//                                     //      (script.avs, line 3)
//     const ombrel::avs::VideoInfo video = clip->videoInfo();
//     ombrel::avs::FrameView frame;
//     for (int n = 0; n < video.frameCount; ++n) {
//         if (!clip->getFrame(n, ombrel::avs::PixelFormat::Yuv420p, frame, error)) { ... }
//         encode(frame);   // the view stays valid until the next call on this clip
//     }
//
// Rules that hold for every call:
// - Nothing throws across this interface: every failure comes back as false or a null pointer
//   with a message in `error` that a user can act on.
// - A Clip is used by one thread at a time (each clip has its own decoders and buffers); different
//   clips may be used from different threads at once.
// - Destroy every Clip before the FrameServer, and the FrameServer before unloading the library.

#include <cstdint>
#include <memory>
#include <string>

namespace ombrel::avs {

// Bumped whenever a type or a virtual function below changes; the factory refuses other versions.
inline constexpr int kFrameServerInterfaceVersion = 1;

// The library's file name in the program folder, and the factory it exports (see the bottom).
inline constexpr const char* kFrameServerLibraryFileName = "libombrel-avs.so";
inline constexpr const char* kFrameServerFactorySymbol = "ombrel_avs_create_frame_server";

enum class PixelFormat : int {
    // Only as a request to getFrame: the format the script yields (VideoInfo::pixelFormat).
    Native = 0,
    // Planar 8-bit YUV 4:2:0 (AviSynth's YV12): a Y plane of width x height, then U (Cb) and V
    // (Cr) planes of (width+1)/2 x (height+1)/2. A script's own 4:2:0 pictures always have an
    // even width and height; only an odd-sized RGB script asked for as Yuv420p has odd ones.
    // Limited range (16..235) as the decoder delivers it; conversions to and from RGB use the
    // BT.601 matrix. This is what an MPEG-4 encoder takes.
    Yuv420p = 1,
    // Packed 8-bit B, G, R, A per pixel (AviSynth's RGB32), top row first. A is unused.
    Rgb32 = 2,
    // Packed 8-bit B, G, R per pixel, bottom row first, each row padded to a multiple of 4 bytes:
    // exactly the pixel array of a 24-bit BI_RGB device-independent bitmap (what the Windows AVI
    // file interface delivers). Only as a request to getFrame, never a script's own format.
    Bgr24BottomUp = 3,
};

struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    // Exact, as the source declares it or as the script sets it (e.g. 24000/1001, 25/1).
    Rational frameRate;
    // Yuv420p or Rgb32.
    PixelFormat pixelFormat = PixelFormat::Yuv420p;
};

// Sound is always served as signed 16-bit little-endian samples, channels interleaved.
// A "sample" below is one sample of every channel (a sample frame).
struct AudioInfo {
    bool present = false;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t sampleCount = 0;
};

// A read-only view of one picture. planes[1] and planes[2] are used by Yuv420p only.
// For Bgr24BottomUp, planes[0] is the first byte of the bottom row and strides[0] the padded row
// size, so the view is one contiguous DIB pixel array of strides[0] * height bytes.
struct FrameView {
    PixelFormat format = PixelFormat::Yuv420p;
    int width = 0;
    int height = 0;
    const std::uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

// An opened script: a video clip, and sound when the script's source keeps it.
class Clip {
public:
    virtual ~Clip() = default;

    virtual VideoInfo videoInfo() const noexcept = 0;
    virtual AudioInfo audioInfo() const noexcept = 0;

    // Frame n of the script, converted to `format` when it is not the script's own (Native gives
    // the script's own). An n outside 0..frameCount-1 is clamped to that range, as frame
    // servers do. Fetching frames in increasing order decodes forward without seeking; any other
    // order is frame-accurate too (the source seeks to the key frame before n and decodes on).
    // The view stays valid until the next getFrame on this clip or its destruction.
    virtual bool getFrame(int n, PixelFormat format, FrameView& frame,
                          std::string& error) noexcept = 0;

    // `count` sample frames from sample `start` into `samples`, which holds count * channels
    // values. Parts before 0 or after the end are silence. False when the clip has no sound or
    // the sound cannot be decoded.
    virtual bool getAudio(std::int64_t start, std::int64_t count, std::int16_t* samples,
                          std::string& error) noexcept = 0;
};

class FrameServer {
public:
    virtual ~FrameServer() = default;

    // Runs the script at `path` (UTF-8). On a script error returns null and sets `error` to a
    // message naming the script file, the line and the problem, e.g.
    // "Script error: there is no function named \"Foo\" (script.avs, line 3)".
    virtual std::unique_ptr<Clip> openScript(const std::string& path,
                                             std::string& error) noexcept = 0;

    // The same for a script held in memory; `scriptPath` names it in messages, and relative
    // paths in the script are taken from its folder.
    virtual std::unique_ptr<Clip> openScriptText(const std::string& text,
                                                 const std::string& scriptPath,
                                                 std::string& error) noexcept = 0;

    // "Ombrel frame server <version>".
    virtual std::string version() const = 0;
};

using FrameServerFactory = FrameServer* (*)(int interfaceVersion);

} // namespace ombrel::avs

// The one symbol the library exports. Returns a new FrameServer (free it with delete), or null
// when `interfaceVersion` is not the library's kFrameServerInterfaceVersion.
extern "C" ombrel::avs::FrameServer* ombrel_avs_create_frame_server(int interfaceVersion);
