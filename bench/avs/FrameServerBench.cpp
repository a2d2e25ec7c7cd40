// Usage: bench_avs [--clip FILE.avi] [--seconds N]
// Without --clip, makes a 720x576 MPEG-4 AVI of N seconds (60) with the ffmpeg program: a moving
// test picture with film-like grain, 1800 kbit/s, a key frame every 250 frames, as XviD files of
// DVD sources usually are. Then measures, in one run:
// - throughput: frames per second of the frame server serving the encoding chain frame after
//   frame, and of the ffmpeg program running the same chain (decode, crop, lanczos, pad) to a null
//   output, each the median of five interleaved runs, and their ratio (target: at least 0.9);
//   also per second of processor time (user + system, all threads), which other programs
//   running on the machine at the same time disturb far less than the wall clock;
// - random access: the time to fetch each of 100 random frames of that script (target: median
//   under 100 ms);
// - peak memory (resident set) of this process, which only serves the script, and of the ffmpeg
//   run (target for the frame server: under 150 MB).

#include "avs/api/FrameServerLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Declared so that posix_spawnp below can hand this process's environment, PATH included, to each
// child it starts.
extern char** environ;

namespace {

using namespace ombrel::avs;
using Clock = std::chrono::steady_clock;

// Matches the script's chain on a 720x576 source: cropping 8 columns and 72 rows from each side
// gives 704x432, lanczos scales that to 640x352, and padding with 64 black rows above and below
// gives 640x480.
const char* const kFfmpegChain =
    "crop=704:432:8:72,scale=640:352:flags=lanczos,pad=640:480:0:64:black";

// A status of -1 means the spawn failed or the child did not exit normally; peakKilobytes stays 0
// when nothing ran.
struct ChildResult {
    int status = -1;
    long peakKilobytes = 0;
};

// Adds user and system time, each from whole seconds plus microseconds; for example, 1 s + 500000
// µs user and 0 s + 200000 µs system gives 1.7 s.
double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double processCpuSeconds() {
    rusage usage{};
    // RUSAGE_SELF counts every thread of this process, so any worker threads of the frame server
    // are included, but no child processes are.
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Finds command[0] on PATH, sends the child's stderr to errorLog (truncated on each run), and
// blocks until the child ends; wait4 reports that one child's own peak resident size.
ChildResult run(const std::vector<std::string>& command, const std::string& errorLog) {
    std::vector<char*> argv;
    for (const std::string& part : command) {
        // The pointers borrow from `command`, which outlives the spawn because the caller holds
        // it.
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 2 is redirected; the child's stdout still goes to this process's stdout.
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    ChildResult result;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        // A child killed by a signal gets -1, which callers treat like any nonzero status.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peakKilobytes = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The vector is taken by value, so sorting leaves the caller's copy alone; an even count averages
// the two middle values, so {1, 3, 5, 7} gives (3 + 5) / 2 = 4.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    // The index is share × size rounded down and clamped to the last element: 100 values at 0.9
    // give index 90, the 91st smallest, and a share of 1.0 clamps to index 99.
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

std::string programFolder() {
    // On Linux, /proc/self/exe links to the running binary, so the library is looked for beside
    // the bench program.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

struct ChainTimes {
    double wall = 0;
    double cpu = 0;
};

// The ffmpeg program's times for the chain, from its -benchmark line
// ("bench: utime=1.2s stime=0.1s rtime=0.9s").
ChainTimes ffmpegChain(const std::string& clip, const std::string& log, long& peakKilobytes) {
    // -benchmark makes ffmpeg write its utime/stime/rtime line to stderr, which run() captures in
    // `log`.
    const ChildResult result = run({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-benchmark",
                                    "-i", clip, "-vf", kFfmpegChain, "-f", "null", "-"},
                                   log);
    // Keeps the largest peak over all rounds rather than the last one.
    peakKilobytes = std::max(peakKilobytes, result.peakKilobytes);
    const std::string text = readText(log);
    const std::size_t user = text.find("utime=");
    const std::size_t system = text.find("stime=");
    const std::size_t real = text.find("rtime=");
    if (result.status != 0 || user == std::string::npos || system == std::string::npos ||
        real == std::string::npos) {
        std::fprintf(stderr, "ffmpeg failed:\n%s\n", text.c_str());
        std::exit(1);
    }
    ChainTimes times;
    // Adding 6 skips the "rtime=" prefix, and strtod stops at the trailing 's', so "rtime=0.9s"
    // gives 0.9.
    times.wall = std::strtod(text.c_str() + real + 6, nullptr);
    // Processor time is utime plus stime, so the example line gives 1.2 + 0.1 = 1.3 s.
    times.cpu = std::strtod(text.c_str() + user + 6, nullptr) +
                std::strtod(text.c_str() + system + 6, nullptr);
    return times;
}

} // namespace

int main(int argc, char** argv) {
    std::string clip;
    int clipSeconds = 60;
    // Arguments are read in pairs: an unknown flag is skipped together with the value after it,
    // and a last flag with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--clip") == 0) {
            clip = argv[i + 1];
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            // atoi gives 0 for text that is not a number, which the clamp turns into 1 second.
            clipSeconds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    // The process id in the folder name keeps runs that happen at the same time apart.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("ombrel-bench-avs-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string log = (work / "ffmpeg.log").string();
    if (clip.empty()) {
        clip = (work / "film.avi").string();
        std::fprintf(stderr, "making a %d s 720x576 MPEG-4 AVI...\n", clipSeconds);
        const ChildResult made = run({"ffmpeg",
                                      "-nostdin",
                                      "-y",
                                      "-v",
                                      "error",
                                      "-f",
                                      "lavfi",
                                      "-i",
                                      "testsrc2=size=720x576:rate=25,noise=alls=10:allf=t",
                                      "-t",
                                      std::to_string(clipSeconds),
                                      "-c:v",
                                      "mpeg4",
                                      "-vtag",
                                      "XVID",
                                      "-b:v",
                                      "1800k",
                                      "-g",
                                      "250",
                                      "-bf",
                                      "0",
                                      clip},
                                     log);
        if (made.status != 0) {
            std::fprintf(stderr, "ffmpeg could not make the clip:\n%s\n", readText(log).c_str());
            return 1;
        }
    }
    const std::string script = (work / "script.avs").string();
    // The crop, resize and border figures match kFfmpegChain; negative crop values in Crop count
    // from the right and bottom edges.
    std::ofstream(script) << "AVISource(\"" << clip << "\", audio=false)\r\n"
                          << "Crop(8, 72, -8, -72)\r\n"
                          << "LanczosResize(640,352)\r\n"
                          << "AddBorders(0,64,0,64)\r\n";

    FrameServerLibrary library;
    std::string error;
    if (!library.load(programFolder() + "/" + kFrameServerLibraryFileName, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    int frameCount = 0;
    std::vector<double> serverFps;
    std::vector<double> ffmpegFps;
    std::vector<double> serverCpuFps;
    std::vector<double> ffmpegCpuFps;
    long ffmpegPeak = 0;
    // Each round times the frame server and then ffmpeg, so both meet much the same load on the
    // machine, and the medians smooth out single slow runs.
    for (int round = 0; round < 5; ++round) {
        std::fprintf(stderr, "round %d: frame server...\n", round + 1);
        auto reader = library.server().openScript(script, error);
        if (!reader) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // Rewritten every round; the last value sets the ffmpeg rates and the random-access range.
        frameCount = reader->videoInfo().frameCount;
        const auto start = Clock::now();
        const double cpuStart = processCpuSeconds();
        // One FrameView is reused for every fetch; the frames are only fetched, never inspected.
        FrameView frame;
        for (int n = 0; n < frameCount; ++n) {
            if (!reader->getFrame(n, PixelFormat::Native, frame, error)) {
                std::fprintf(stderr, "frame %d: %s\n", n, error.c_str());
                return 1;
            }
        }
        // Frames over wall seconds; for example, 1500 frames in 12 s gives 125 fps.
        serverFps.push_back(frameCount / seconds(Clock::now() - start));
        serverCpuFps.push_back(frameCount / (processCpuSeconds() - cpuStart));
        std::fprintf(stderr, "round %d: ffmpeg...\n", round + 1);
        const ChainTimes times = ffmpegChain(clip, log, ffmpegPeak);
        // ffmpeg's rate divides the script's frame count by ffmpeg's own time, so both columns
        // count the same frames.
        ffmpegFps.push_back(frameCount / times.wall);
        ffmpegCpuFps.push_back(frameCount / times.cpu);
    }

    std::fprintf(stderr, "random access...\n");
    std::vector<double> fetchMilliseconds;
    std::vector<double> fetchCpuMilliseconds;
    {
        auto reader = library.server().openScript(script, error);
        // A fixed seed makes every run fetch the same 100 frames in the same order, so runs can be
        // compared.
        std::mt19937 random(2024);
        // Both bounds are inclusive, so every frame from 0 to frameCount - 1 can be drawn.
        std::uniform_int_distribution<int> anyFrame(0, frameCount - 1);
        FrameView frame;
        for (int i = 0; i < 100; ++i) {
            const int n = anyFrame(random);
            const auto start = Clock::now();
            const double cpuStart = processCpuSeconds();
            if (!reader->getFrame(n, PixelFormat::Native, frame, error)) {
                std::fprintf(stderr, "frame %d: %s\n", n, error.c_str());
                return 1;
            }
            fetchMilliseconds.push_back(seconds(Clock::now() - start) * 1000);
            fetchCpuMilliseconds.push_back((processCpuSeconds() - cpuStart) * 1000);
        }
    }
    rusage usage{};
    // ru_maxrss for RUSAGE_SELF is this process's peak over the whole run, both phases included;
    // the waited-for ffmpeg children are not counted in it.
    getrusage(RUSAGE_SELF, &usage);
    // Deletes the generated clip, script and log before the report; the measurements are already
    // held in memory.
    std::filesystem::remove_all(work);

    const double server = median(serverFps);
    const double ffmpeg = median(ffmpegFps);
    const double serverCpu = median(serverCpuFps);
    const double ffmpegCpu = median(ffmpegCpuFps);
    std::printf("clip: 720x576 MPEG-4 AVI, %d frames\n", frameCount);
    std::printf("chain: AVISource + Crop(8, 72, -8, -72) + LanczosResize(640,352) + "
                "AddBorders(0,64,0,64)\n\n");
    std::printf("%-40s %14s %14s %8s\n", "", "frame server", "ffmpeg", "ratio");
    std::printf("%-40s %14.1f %14.1f %8.2f\n", "throughput, fps (median of 5)", server, ffmpeg,
                server / ffmpeg);
    std::printf("%-40s %14.1f %14.1f %8.2f\n", "frames per processor second (median)", serverCpu,
                ffmpegCpu, serverCpu / ffmpegCpu);
    // ru_maxrss is in kilobytes here, so 153600 is printed as 150.0 MB.
    std::printf("%-40s %14.1f %14.1f\n", "peak memory, MB", usage.ru_maxrss / 1024.0,
                ffmpegPeak / 1024.0);
    std::printf("%-40s %14.1f\n", "random frame fetch, median ms", median(fetchMilliseconds));
    std::printf("%-40s %14.1f\n", "random frame fetch, 90th pct ms",
                percentile(fetchMilliseconds, 0.9));
    std::printf("%-40s %14.1f\n", "random frame fetch, slowest ms",
                *std::max_element(fetchMilliseconds.begin(), fetchMilliseconds.end()));
    std::printf("%-40s %14.1f\n", "random frame fetch, median processor ms",
                median(fetchCpuMilliseconds));
    std::printf("\nthroughput runs, fps: frame server");
    for (double fps : serverFps) {
        std::printf(" %.1f", fps);
    }
    std::printf("; ffmpeg");
    for (double fps : ffmpegFps) {
        std::printf(" %.1f", fps);
    }
    // The targets are only printed for comparison; the exit status is 0 whether or not they are
    // met.
    std::printf("\ntargets: ratio >= 0.90, median fetch < 100 ms, frame server peak < 150 MB\n");
    return 0;
}
