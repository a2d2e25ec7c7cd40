// VirtualDubMod: the job-list runner. It carries out the VirtualDub job lists that the pipeline
// writes (demuxing, the two XviD passes, muxing) and is judged by the files it leaves.

#include "errorwindow/ErrorWindowRecord.h"
#include "vdubmod/JobListRun.h"
#include "vdubmod/RunnerCommandLine.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/ScriptCommands.h"
#include "vdubmod/StopRequest.h"

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace ombrel;
using namespace ombrel::vdub;

namespace {

constexpr const char* kErrorTitle = "VirtualDub Error";
constexpr auto kQuitWait = std::chrono::seconds(10);

enum ExitStatus { kSucceeded = 0, kFailed = 1, kUsage = 2 };

// The program lives in the VirtualDubMod sub-folder of the program folder.
std::string programFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return ".";
    }
    return self.parent_path().parent_path().string();
}

void printHelp() {
    std::printf("Usage: VirtualDubMod /s<job list> [/x]\n"
                "       VirtualDubMod /s <job list> [/x]\n"
                "\n"
                "Runs a VirtualDub job list (Sylia script format) and exits.\n"
                "  /s <file>   the job list to run (the path may follow /s directly)\n"
                "  /x          exit when the job list is done (always the case here)\n"
                "  --help      this text\n"
                "  --version   the version\n"
                "\n"
                "While a file is written, standard output gets about every half second the line\n"
                "  progress <frames done> <frames total>\n"
                "On an error the text goes to standard error and an error window record titled\n"
                "\"%s\" is published in $XDG_RUNTIME_DIR/%s (or /tmp/%s-<uid>);\n"
                "the program waits up to 10 s for a quit request, removes any partly written file\n"
                "and exits with status 1.\n"
                "\n"
                "Statements:\n",
                kErrorTitle, kErrorWindowFolderName, kErrorWindowFolderName);
    for (const std::string& name : knownStatements()) {
        std::printf("  %s\n", name.c_str());
    }
}

// Shows the error the way a caller watches for it, then ends.
int failWith(const std::string& text) {
    std::fprintf(stderr, "VirtualDubMod: %s\n", text.c_str());
    std::fflush(stderr);
    PublishedErrorWindow window;
    std::string problem;
    if (!window.publish(kErrorTitle, text, &problem)) {
        std::fprintf(stderr, "VirtualDubMod: the error window cannot be shown: %s\n",
                     problem.c_str());
        return kFailed;
    }
    window.waitForQuit(kQuitWait, [] { return stopRequested(); });
    window.close();
    return kFailed;
}

// Ends the process as the signal that asked it to stop would have.
int stopped() {
    const int signal = stopSignal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
}

} // namespace

int main(int argc, char** argv) {
    installStopRequestHandlers();
    // FFmpeg's notes on the files read would bury the runner's own error text.
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        printHelp();
        return kUsage;
    }
    try {
        const RunnerCommandLine line = parseRunnerCommandLine(arguments);
        if (line.help) {
            printHelp();
            return kSucceeded;
        }
        if (line.version) {
            std::printf("VirtualDubMod %s (Ombrel job-list runner)\n", OMBREL_RUNNER_VERSION);
            return kSucceeded;
        }
        if (line.jobLists.empty()) {
            throw RunnerError("No job list given (/s)");
        }
        Progress progress;
        const std::string folder = programFolder();
        for (const std::string& jobList : line.jobLists) {
            runJobList(jobList, folder, progress);
        }
    } catch (const RunnerError& error) {
        if (stopRequested()) {
            return stopped();
        }
        return failWith(error.what());
    } catch (const StopRequested&) {
        return stopped();
    } catch (const std::bad_alloc&) {
        return failWith("Out of memory");
    }
    return kSucceeded;
}
