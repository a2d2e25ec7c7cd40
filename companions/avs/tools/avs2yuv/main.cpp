// ombrel-avs2yuv: serves a script's frames as YUV4MPEG2, prints its properties, or saves one
// frame as a BMP picture, through the frame server library beside it.

#include "avs/api/FrameServerLibrary.h"
#include "avs2yuv/Avs2YuvOptions.h"
#include "avs2yuv/BmpWriter.h"
#include "avs2yuv/Y4mWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

using namespace ombrel::avs;

// Looks for the frame server library beside this executable, found through the /proc/self/exe
// link. When that link cannot be read, it looks in the current directory instead.
std::string libraryPath() {
    std::error_code failure;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failure);
    const auto folder = failure ? std::filesystem::current_path() : self.parent_path();
    return (folder / kFrameServerLibraryFileName).string();
}

const char* formatName(PixelFormat format) {
    switch (format) {
    case PixelFormat::Yuv420p:
        return "YUV420P";
    case PixelFormat::Rgb32:
        return "RGB32";
    default:
        return "other";
    }
}

// Prints the clip's properties to stdout, then flushes so no text is pending there when writeY4m
// replaces stdout's buffer. A rate of 30000/1001 prints as "fps: 30000/1001 (29.970)".
void printInfo(const Clip& clip) {
    const VideoInfo video = clip.videoInfo();
    std::printf("width: %d\nheight: %d\nframes: %d\nfps: %lld/%lld (%.3f)\nformat: %s\n",
                video.width, video.height, video.frameCount,
                static_cast<long long>(video.frameRate.num),
                static_cast<long long>(video.frameRate.den),
                static_cast<double>(video.frameRate.num) / static_cast<double>(video.frameRate.den),
                formatName(video.pixelFormat));
    const AudioInfo audio = clip.audioInfo();
    if (audio.present) {
        std::printf("audio: %d Hz, %d channels, %lld samples\n", audio.sampleRate, audio.channels,
                    static_cast<long long>(audio.sampleCount));
    } else {
        std::printf("audio: none\n");
    }
    std::fflush(stdout);
}

int writeY4m(Clip& clip, const Avs2YuvOptions& options) {
    const VideoInfo video = clip.videoInfo();
    // The range is inclusive and clamped to the clip. With 100 frames and a requested last frame
    // of 500, frames run to 99.
    const int first = options.firstFrame.value_or(0);
    const int last =
        std::min(options.lastFrame.value_or(video.frameCount - 1), video.frameCount - 1);
    if (first >= video.frameCount) {
        std::cerr << "ombrel-avs2yuv: the script has only " << video.frameCount << " frames\n";
        return 1;
    }
    const bool toStdout = options.output == "-";
    std::FILE* file = toStdout ? stdout : std::fopen(options.output.c_str(), "wb");
    if (!file) {
        std::perror(("ombrel-avs2yuv: " + options.output).c_str());
        return 1;
    }
    // A 1 MiB fully buffered stream gathers the many small row writes of each frame into large
    // writes.
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    Y4mWriter writer(file);
    bool written = writer.writeHeader(video);
    std::string error;
    int status = 0;
    // Stops at the first frame the clip cannot serve, with status 1, or at the first failed write.
    for (int n = first; written && n <= last; ++n) {
        FrameView frame;
        if (!clip.getFrame(n, PixelFormat::Yuv420p, frame, error)) {
            std::cerr << "ombrel-avs2yuv: frame " << n << ": " << error << "\n";
            status = 1;
            break;
        }
        written = writer.writeFrame(frame);
    }
    // The flush and close also report failures that only show once buffered data reaches the file.
    // They run even after a failed write, so the file is still closed.
    written = std::fflush(file) == 0 && written;
    if (!toStdout) {
        written = std::fclose(file) == 0 && written;
    } else {
        // stdout outlives this function, so its buffer is pointed away from `buffer` before that
        // vector is freed.
        std::setvbuf(file, nullptr, _IOFBF, BUFSIZ);
    }
    if (!written) {
        std::perror(("ombrel-avs2yuv: " + options.output).c_str());
        return 1;
    }
    return status;
}

// Fetches the one frame in bottom-up BGR order, the layout writeBmp takes, and prints whichever
// step's error text.
int saveBmp(Clip& clip, const Avs2YuvOptions& options) {
    FrameView frame;
    std::string error;
    if (!clip.getFrame(*options.singleFrame, PixelFormat::Bgr24BottomUp, frame, error) ||
        !writeBmp(options.bmpPath, frame, error)) {
        std::cerr << "ombrel-avs2yuv: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    // Bad arguments exit with status 2 and the usage text; a failure to load the library, open the
    // script or write output exits with 1.
    const auto options =
        parseAvs2YuvOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "ombrel-avs2yuv: " << error << "\n" << kAvs2YuvUsage;
        return 2;
    }
    FrameServerLibrary library;
    if (!library.load(libraryPath(), error)) {
        std::cerr << "ombrel-avs2yuv: " << error << "\n";
        return 1;
    }
    int status = 0;
    {
        // The clip sits in its own block, so it is released before `library`, which served it, is
        // destroyed.
        std::unique_ptr<Clip> clip = library.server().openScript(options->script, error);
        if (!clip) {
            std::cerr << error << "\n";
            return 1;
        }
        if (options->info) {
            printInfo(*clip);
        }
        if (options->singleFrame) {
            status = saveBmp(*clip, *options);
        }
        // Info, BMP and Y4M output can all be asked for in one run. The Y4M stream is skipped when
        // the BMP failed.
        if (status == 0 && !options->output.empty()) {
            status = writeY4m(*clip, *options);
        }
    }
    return status;
}
