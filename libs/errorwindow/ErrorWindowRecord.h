#pragma once

// The error window record: how the job-list runner shows an error "window" that another program
// can find, read and close, in place of a top-level error dialog that a watcher finds by its
// title, reads and sends a quit message to.
//
// Folder: "$XDG_RUNTIME_DIR/ombrel-windows" when XDG_RUNTIME_DIR names an absolute folder,
// otherwise "/tmp/ombrel-windows-<uid>". The folder is created with mode 0700 and used only when
// it is a real folder (not a link) owned by the user and writable by nobody else, so records of
// one user are never seen or forged by another.
//
// Record: one file per process, "<pid>.window", UTF-8 text with LF line ends:
//
//     OmbrelWindow 1
//     pid=<the publishing process's id, decimal>
//     title=<the window's title>
//     text=<the window's text>
//
// The first line names the format and its version. Title and text are escaped so that each stays
// on its line: a backslash is written "\\", a line feed "\n", a carriage return "\r", and no other
// escape is used. A record is published whole: written to a hidden file of the folder and renamed
// into place, so a reader never sees half of one. The publisher removes it when it exits.
//
// Quit request: the watcher creates the empty file "<pid>.quit" beside the record. The publisher
// looks for it while it waits, then removes both files and ends. A record whose process no
// longer runs is stale (its publisher was killed); readers skip it and may remove it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ombrel {

inline constexpr const char* kErrorWindowFolderName = "ombrel-windows";
inline constexpr const char* kErrorWindowFormatLine = "OmbrelWindow 1";

struct ErrorWindowRecord {
    long pid = 0;
    std::string title;
    std::string text;
    std::filesystem::path file; // where the record was read from (readers only)
};

// The folder of the records, created when missing. Nothing, with the reason in *error, when it
// cannot be created or is not safe to use.
std::optional<std::filesystem::path> errorWindowFolder(std::string* error);

// The text of a record file, and the record a text holds (nothing when it is not one).
std::string errorWindowRecordText(const ErrorWindowRecord& record);
std::optional<ErrorWindowRecord> parseErrorWindowRecord(const std::string& text);

// The publishing side: one record for this process.
class PublishedErrorWindow {
public:
    PublishedErrorWindow() = default;
    ~PublishedErrorWindow();
    PublishedErrorWindow(const PublishedErrorWindow&) = delete;
    PublishedErrorWindow& operator=(const PublishedErrorWindow&) = delete;

    // Publishes the record in `folder` (errorWindowFolder() when empty). False, with the reason
    // in *error, when it cannot be written.
    bool publish(const std::string& title, const std::string& text, std::string* error,
                 const std::filesystem::path& folder = {});
    // True once a watcher asked this window to close.
    bool quitRequested() const;
    // Waits until a quit request arrives, `shouldStop` returns true or `timeout` passes; true
    // when a quit request arrived.
    bool waitForQuit(std::chrono::milliseconds timeout,
                     const std::function<bool()>& shouldStop) const;
    // Removes the record and any quit request (also done by the destructor).
    void close();

private:
    std::filesystem::path record_;
    std::filesystem::path quit_;
};

// The watching side: records of running processes whose title is exactly `title`, oldest first.
// Stale records are removed on the way.
std::vector<ErrorWindowRecord> findErrorWindows(const std::string& title,
                                                const std::filesystem::path& folder = {});
// Asks the window's process to close it. False when the request cannot be written.
bool requestErrorWindowQuit(const ErrorWindowRecord& record);

} // namespace ombrel
