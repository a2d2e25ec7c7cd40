/*
 * Implements the record files of error windows: title and text are escaped onto single lines,
 * records are written whole into a folder checked to be private, and readers parse them back
 * strictly. PublishedErrorWindow holds its record and quit paths only between a successful publish
 * and close, so close from the destructor or twice does nothing extra. findErrorWindows scans the
 * folder, removes records of processes that no longer run and returns matching ones by
 * modification time. requestErrorWindowQuit creates the quit file that waitForQuit polls for.
 */
#include "errorwindow/ErrorWindowRecord.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace ombrel {

namespace fs = std::filesystem;

namespace {

// Backslash is doubled, so the escapes stay unambiguous: a text of "a", line feed, "b" becomes the
// four characters a\nb, while a literal backslash followed by n becomes \\n.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Returns nothing for a lone trailing backslash or any escape other than \\, \n and \r, for
// example \t; the parser then rejects the whole record.
std::optional<std::string> unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

fs::path defaultFolderPath() {
    // Only an absolute XDG_RUNTIME_DIR is used; otherwise the uid suffix keeps users in separate
    // folders under /tmp.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        return fs::path(runtime) / kErrorWindowFolderName;
    }
    return fs::path("/tmp") /
           (std::string(kErrorWindowFolderName) + "-" + std::to_string(getuid()));
}

// A folder only this user can write, that is no link to somewhere else.
bool isPrivateFolder(const fs::path& folder, std::string* error) {
    // lstat does not follow links, so a symbolic link fails the S_ISDIR test below.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    // 022 selects the group and other write bits; either one set rejects the folder.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 022) != 0) {
        *error = folder.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

// Signal 0 only checks that the process exists; EPERM means it exists under another user, so it
// counts as running. Non-positive pids are excluded because kill would then address process
// groups.
bool processRuns(long pid) {
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

fs::path quitFileOf(const fs::path& record) {
    fs::path quit = record;
    quit.replace_extension(".quit");
    return quit;
}

std::optional<std::string> readSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

std::optional<fs::path> errorWindowFolder(std::string* error) {
    std::string ignored;
    std::string& reason = error ? *error : ignored;
    const fs::path folder = defaultFolderPath();
    // An existing folder is accepted here but must still pass the privacy check.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!isPrivateFolder(folder, &reason)) {
        return std::nullopt;
    }
    return folder;
}

std::string errorWindowRecordText(const ErrorWindowRecord& record) {
    return std::string(kErrorWindowFormatLine) + "\npid=" + std::to_string(record.pid) +
           "\ntitle=" + escaped(record.title) + "\ntext=" + escaped(record.text) + "\n";
}

std::optional<ErrorWindowRecord> parseErrorWindowRecord(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // The format line must match exactly; a trailing carriage return would make it differ.
    if (!std::getline(in, line) || line != kErrorWindowFormatLine) {
        return std::nullopt;
    }
    ErrorWindowRecord record;
    bool hasPid = false;
    bool hasTitle = false;
    bool hasText = false;
    while (std::getline(in, line)) {
        // The key ends at the first '=', so values may contain '='; lines without one and unknown
        // keys are ignored, and a repeated key overwrites the earlier value.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const auto value = unescaped(line.substr(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        if (key == "pid") {
            char* end = nullptr;
            record.pid = std::strtol(value->c_str(), &end, 10);
            // The whole value must be a positive decimal: "12x" leaves end at 'x' and is rejected.
            hasPid = !value->empty() && *end == '\0' && record.pid > 0;
        } else if (key == "title") {
            record.title = *value;
            hasTitle = true;
        } else if (key == "text") {
            record.text = *value;
            hasText = true;
        }
    }
    if (!hasPid || !hasTitle || !hasText) {
        return std::nullopt;
    }
    return record;
}

PublishedErrorWindow::~PublishedErrorWindow() {
    close();
}

bool PublishedErrorWindow::publish(const std::string& title, const std::string& text,
                                   std::string* error, const fs::path& folder) {
    close();
    std::string ignored;
    std::string& reason = error ? *error : ignored;
    fs::path where = folder;
    if (where.empty()) {
        const auto found = errorWindowFolder(&reason);
        if (!found) {
            return false;
        }
        where = *found;
    }
    const long pid = long(getpid());
    const fs::path record = where / (std::to_string(pid) + ".window");
    // The leading dot and the .new extension keep this temporary file out of findErrorWindows.
    const fs::path hidden = where / ("." + std::to_string(pid) + ".window.new");
    std::error_code ignoredError;
    // A quit file left by an earlier record of the same pid would otherwise close the new window
    // at once.
    fs::remove(quitFileOf(record), ignoredError);

    const std::string content = errorWindowRecordText(ErrorWindowRecord{pid, title, text, {}});
    // O_NOFOLLOW refuses a link planted at this name; O_TRUNC drops content left by an earlier
    // failed attempt.
    const int fd =
        ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        reason = hidden.string() + ": " + std::strerror(errno);
        return false;
    }
    // A single write; a short write counts as failure.
    const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
    const bool closed = ::close(fd) == 0;
    // rename replaces any record of this pid in one step, so readers see the old or the new file,
    // never a partial one.
    if (!written || !closed || std::rename(hidden.c_str(), record.c_str()) != 0) {
        reason = record.string() + ": " + std::strerror(errno);
        fs::remove(hidden, ignoredError);
        return false;
    }
    // Set only on success, so a failed publish leaves close with nothing to remove.
    record_ = record;
    quit_ = quitFileOf(record);
    return true;
}

bool PublishedErrorWindow::quitRequested() const {
    std::error_code ignored;
    return !quit_.empty() && fs::exists(quit_, ignored);
}

bool PublishedErrorWindow::waitForQuit(std::chrono::milliseconds timeout,
                                       const std::function<bool()>& shouldStop) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (quitRequested()) {
            return true;
        }
        // The quit file is checked before the deadline, so even a zero timeout looks once; polling
        // is every 50 ms.
        if ((shouldStop && shouldStop()) || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PublishedErrorWindow::close() {
    std::error_code ignored;
    if (!record_.empty()) {
        fs::remove(record_, ignored);
        fs::remove(quit_, ignored);
    }
    record_.clear();
    quit_.clear();
}

std::vector<ErrorWindowRecord> findErrorWindows(const std::string& title, const fs::path& folder) {
    fs::path where = folder;
    if (where.empty()) {
        const auto found = errorWindowFolder(nullptr);
        if (!found) {
            return {};
        }
        where = *found;
    }
    std::vector<std::pair<fs::file_time_type, ErrorWindowRecord>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(where, error)) {
        const fs::path& file = entry.path();
        // Skips hidden temporary files and entries that are not regular files.
        if (file.extension() != ".window" || file.filename().string().front() == '.' ||
            !entry.is_regular_file(error)) {
            continue;
        }
        const auto content = readSmallFile(file);
        auto record = content ? parseErrorWindowRecord(*content) : std::nullopt;
        if (!record) {
            continue;
        }
        // Stale records are removed whatever their title, together with their quit file; removal
        // errors are ignored.
        if (!processRuns(record->pid)) {
            fs::remove(file, error);
            fs::remove(quitFileOf(file), error);
            continue;
        }
        if (record->title != title) {
            continue;
        }
        record->file = file;
        found.emplace_back(entry.last_write_time(error), std::move(*record));
    }
    // Oldest modification time first; stable_sort keeps directory order for equal times.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ErrorWindowRecord> records;
    for (auto& item : found) {
        records.push_back(std::move(item.second));
    }
    return records;
}

bool requestErrorWindowQuit(const ErrorWindowRecord& record) {
    if (record.file.empty()) {
        return false;
    }
    const fs::path quit = quitFileOf(record.file);
    // No O_EXCL: a quit file that already exists also counts as a successful request.
    const int fd = ::open(quit.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    return ::close(fd) == 0;
}

} // namespace ombrel
