#pragma once

// Runs the job-list runner as the pipeline does, on clips made once for a test program, in a
// folder whose name has a comma, a blank and non-ASCII letters.

#include "companions/vdubmod/JobListText.h"
#include "companions/vdubmod/MediaTools.h"
#include "errorwindow/ErrorWindowRecord.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace ombrel::testing {

class RunnerFixture : public ::testing::Test {
protected:
    static std::string runnerPath() { return programFolder() + "/VirtualDubMod/VirtualDubMod"; }

    // The user's folders for the runner: its runtime folder (error records) and its
    // configuration folder (the registry), both private to the test program.
    static std::string runtimeFolder() { return root().path() + "/runtime"; }
    static std::string configFolder() { return root().path() + "/config"; }
    static std::string recordFolder() { return runtimeFolder() + "/ombrel-windows"; }

    // A working folder as the pipeline names it, below a folder named with a comma, a blank
    // and non-ASCII letters.
    static std::string workFolder() { return root().path() + "/Vid\xc3\xa9os, f\xc3\xbcr a,b"; }
    static std::string tempFolder() { return workFolder() + "/film \xc3\xa9.avi_Ombrel_temp"; }

    static TempFolder& root() {
        static TempFolder folder;
        static const bool made = [] {
            std::filesystem::create_directories(folder.path() + "/runtime");
            chmod((folder.path() + "/runtime").c_str(), 0700);
            std::filesystem::create_directories(folder.path() + "/config");
            std::filesystem::create_directories(folder.path() + "/Vid\xc3\xa9os, f\xc3\xbcr a,b/"
                                                                "film \xc3\xa9.avi_Ombrel_temp");
            return true;
        }();
        (void)made;
        return folder;
    }

    static std::vector<std::string> runnerEnvironment() {
        return {"XDG_RUNTIME_DIR=" + runtimeFolder(), "XDG_CONFIG_HOME=" + configFolder()};
    }

    // Writes a job list into the working folder and runs the runner on it as the pipeline
    // does ("/s" glued to the path, then "/x").
    static ProcessResult runJobList(const std::string& name, const std::string& text) {
        const std::string path = tempFolder() + "/" + name;
        writeFile(path, text);
        return runProcess({runnerPath(), "/s" + path, "/x"}, runnerEnvironment());
    }

    // Waits for the runner's error window (up to 10 s) and asks it to close, as the main
    // program's error watch does.
    static std::optional<ErrorWindowRecord> takeErrorWindow(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const ErrorWindowRecord& record :
                 findErrorWindows("VirtualDub Error", recordFolder())) {
                if (record.pid == pid) {
                    requestErrorWindowQuit(record);
                    return record;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    // Files a failed run may have left in a folder under a hidden name.
    static std::vector<std::string> partialFilesIn(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".partial-") != std::string::npos) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
};

} // namespace ombrel::testing
