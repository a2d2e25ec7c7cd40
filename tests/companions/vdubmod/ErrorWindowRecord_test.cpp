/*
 * Checks the record that stands for an error window: its text form and how it is parsed back,
 * publishing it as a file, finding it by title, asking its owner to quit, dropping records of
 * processes that have ended, and placing the folder under the runtime folder with owner-only
 * access. Each test works in its own TempFolder, so records that other processes publish are never
 * seen.
 */
#include "companions/vdubmod/MediaTools.h"
#include "errorwindow/ErrorWindowRecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace ombrel {
namespace {

using testing::TempFolder;

TEST(ErrorWindowRecord, KeepsTitleAndTextThroughTheFile) {
    const ErrorWindowRecord record{
        4242, "VirtualDub Error", "Line one\\two\r\nCannot open \"/tmp/a=b.avi\"", {}};
    const std::string text = errorWindowRecordText(record);
    EXPECT_EQ(text.rfind("OmbrelWindow 1\npid=4242\ntitle=VirtualDub Error\n", 0), 0u) << text;
    // Four newlines means one each for the header, pid, title and text lines: the CR LF inside the
    // text must be escaped, not written raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);

    const auto read = parseErrorWindowRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pid, 4242);
    EXPECT_EQ(read->title, record.title);
    EXPECT_EQ(read->text, record.text);
}

// Each text breaks one rule: it is empty, has a header version other than 1, has no pid line, has
// a pid that is not a number, or has a title holding \q.
TEST(ErrorWindowRecord, RefusesTextsThatAreNoRecord) {
    for (const char* text :
         {"", "OmbrelWindow 2\npid=1\ntitle=a\ntext=b\n", "OmbrelWindow 1\ntitle=a\ntext=b\n",
          "OmbrelWindow 1\npid=x\ntitle=a\ntext=b\n",
          "OmbrelWindow 1\npid=1\ntitle=a\\q\ntext=b\n"}) {
        EXPECT_FALSE(parseErrorWindowRecord(text)) << text;
    }
}

TEST(ErrorWindowRecord, IsFoundByTitleAndClosedByAQuitRequest) {
    TempFolder folder;
    PublishedErrorWindow window;
    std::string error;
    ASSERT_TRUE(window.publish("VirtualDub Error", "Bad thing", &error, folder.path())) << error;

    EXPECT_TRUE(findErrorWindows("Other Title", folder.path()).empty());
    const auto found = findErrorWindows("VirtualDub Error", folder.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "Bad thing");
    EXPECT_EQ(found[0].pid, long(getpid()));

    EXPECT_FALSE(window.quitRequested());
    // With no quit request, the wait gives up after the 100 ms and returns false.
    EXPECT_FALSE(window.waitForQuit(std::chrono::milliseconds(100), {}));
    ASSERT_TRUE(requestErrorWindowQuit(found[0]));
    EXPECT_TRUE(window.waitForQuit(std::chrono::seconds(5), {}));

    window.close();
    EXPECT_TRUE(findErrorWindows("VirtualDub Error", folder.path()).empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ErrorWindowRecord, SkipsAndRemovesRecordsOfProcessesThatEnded) {
    TempFolder folder;
    // The child is reaped before its record is written, so the record's pid names a process that
    // has ended; finding must skip the record and delete its file.
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    const std::string stale = folder.path() + "/" + std::to_string(child) + ".window";
    testing::writeFile(stale, errorWindowRecordText({long(child), "VirtualDub Error", "old", {}}));

    EXPECT_TRUE(findErrorWindows("VirtualDub Error", folder.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(ErrorWindowRecord, LivesInAPrivateFolderOfTheRuntimeFolder) {
    TempFolder runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    std::string error;
    const auto folder = errorWindowFolder(&error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, std::filesystem::path(runtime.path()) / "ombrel-windows");
    struct stat info {};
    ASSERT_EQ(stat(folder->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder that others may write is not used: they could forge or remove records.
    chmod(folder->c_str(), 0777);
    EXPECT_FALSE(errorWindowFolder(&error));
    EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;

    // The variable is put back as it was, or removed if it was unset, so later tests see the run's
    // own runtime folder.
    if (saved) {
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

} // namespace
} // namespace ombrel
