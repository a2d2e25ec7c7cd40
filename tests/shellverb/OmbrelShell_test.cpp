/*
 * Runs the built OmbrelShell helper as its own process and reads back the desktop entry it leaves
 * in a temporary data folder. The helper gets an action, a MIME type, a menu text and a program
 * path, and the entry is read with the strict reader from DesktopEntryReader.h. The fixture builds
 * that folder and a process environment for each test. A test may change environment before
 * calling run or add, since both read it when called. Checks cover the written keys, escaped paths
 * and texts coming back whole, refused and failing requests, parameter errors with and without a
 * display, the XDG folder rules and the MIME cache refresh.
 */
#include "shellverb/DesktopEntryReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel::test {
namespace {

// The helper is run as the main window runs it: the built program from the program folder, with
// its four parameters, against a user's data folder of the test's own.
const QString helper = QStringLiteral(OMBREL_PROGRAM_DIR "/OmbrelShell");
const QString entryName = QStringLiteral("ombrel-open-with.desktop");
// The entry's MimeType value is this type with a trailing ';'. The refresh test looks for the same
// type in the cache line.
const QString progId = QStringLiteral("video/x-msvideo");
const QString menuText = QStringLiteral("Open with Ombrel");
const QString program = QStringLiteral("/opt/Ombrel/ombrel");

// Standard error is kept as text so tests can search it for the helper's messages.
struct HelperRun {
    int exitCode = -1;
    QString standardError;
};

class OmbrelShell : public testing::Test {
protected:
    // Members are set up in declaration order, so root, dataHome, applications and entryPath exist
    // before userEnvironment reads dataHome. Moving environment above them would read dataHome
    // before it is set.
    QTemporaryDir root;
    // Blanks and shell syntax in the folder: it reaches update-desktop-database whole or not at
    // all, which no shell in between would manage.
    QString dataHome = root.filePath("data $(touch pwned); 'x'");
    QString applications = dataHome + "/applications";
    QString entryPath = applications + "/" + entryName;
    QProcessEnvironment environment = userEnvironment();

    // Starts from the real environment so PATH still finds the tools the helper calls. HOME and
    // XDG_DATA_HOME move under root, so entries land in the test's own folders.
    QProcessEnvironment userEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_DATA_HOME", dataHome);
        // No display: a box would wait for a click.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    // The working folder is root, so a command from dataHome that some shell did run would create
    // root/pwned, which several tests look for. A helper that hangs fails the expectation after 30
    // seconds, and a crash fails the NormalExit check.
    HelperRun run(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(root.path());
        process.start(helper, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << "the helper did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    // The defaults make add() the usual request. The helper takes its four parameters in this
    // order: action, MIME type, menu text, program path.
    HelperRun add(const QString& path = program, const QString& id = progId,
                  const QString& text = menuText) const {
        return run({"/add", id, text, path});
    }

    // Returns empty when the entry is missing or unreadable, so a before-and-after comparison also
    // notices a removed entry.
    QByteArray entry() const {
        QFile file(entryPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A file the strict reader rejects fails the test here and yields an empty map, so later
    // value() lookups give empty strings.
    QMap<QString, QString> entryKeys() const {
        const auto keys = readDesktopEntryKeys(entry());
        EXPECT_TRUE(keys.has_value()) << entry().toStdString();
        return keys.value_or(QMap<QString, QString>());
    }

    // Undoes the string escape first and the Exec quoting second, the order a launcher uses.
    // Returns nothing when either step rejects the value.
    std::optional<QStringList> execArguments() const {
        const auto exec = unescapeStringValue(entryKeys().value("Exec"));
        return exec ? splitExecValue(*exec) : std::nullopt;
    }

    // Hidden and system files are listed too, so a leftover file whose name starts with a dot is
    // not missed.
    QStringList applicationsFolderFiles() const {
        return QDir(applications).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// A desktop-file-validate verdict on the entry; empty when it passes or the program is missing
// (desktop-file-utils is among the packages the test machine installs).
QString validatorComplaint(const QString& path) {
    // With no validator installed, the result is an empty string and the callers' checks pass.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) {
        return {};
    }
    QProcess process;
    // Both channels are merged so a warning on either is caught. Any output at all counts as a
    // complaint, even with exit code 0.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {path});
    if (!process.waitForFinished(30000)) {
        return QStringLiteral("desktop-file-validate did not end");
    }
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 || !output.trimmed().isEmpty()) {
        return output.isEmpty() ? QStringLiteral("desktop-file-validate failed") : output;
    }
    return {};
}

// The last two checks show two things: the shell syntax in dataHome ran nowhere, and
// XDG_DATA_HOME, not HOME, chose the folder.
TEST_F(OmbrelShell, WritesAHiddenOpenWithEntryForTheProgId) {
    const HelperRun result = add();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QMap<QString, QString> keys = entryKeys();
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_EQ(keys.value("Name"), menuText);
    EXPECT_EQ(keys.value("MimeType"), progId + ";");
    EXPECT_EQ(keys.value("NoDisplay"), "true");
    EXPECT_EQ(keys.value("Terminal"), "false");
    EXPECT_EQ(execArguments(), QStringList({program, "%f"}));
    EXPECT_EQ(validatorComplaint(entryPath), "");
    EXPECT_FALSE(QFile::exists(root.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(root.filePath("home/.local/share/applications/" + entryName)));
}

TEST_F(OmbrelShell, AddingTwiceLeavesOneEntryWithTheLaterProgram) {
    ASSERT_EQ(add("/opt/first/ombrel").exitCode, 0);
    ASSERT_EQ(add("/opt/second/ombrel").exitCode, 0);
    EXPECT_EQ(execArguments(), QStringList({"/opt/second/ombrel", "%f"}));
    // Nothing beside the entry but the desktop's own cache: no second entry, no temporary file.
    QStringList files = applicationsFolderFiles();
    // update-desktop-database may write its cache beside the entry. Only that name is dropped
    // before the folder must hold the entry alone.
    files.removeAll("mimeinfo.cache");
    EXPECT_EQ(files, QStringList({entryName}));
}

// A disk that refuses the new entry's last bytes (a file-size limit, with its signal ignored, fails
// the write as a full disk does): the helper fails and the earlier entry stays whole.
TEST_F(OmbrelShell, AnEntryTheDiskRefusesFailsAndLeavesTheEarlierOneWhole) {
    ASSERT_EQ(add("/opt/first/ombrel").exitCode, 0);
    const QByteArray before = entry();
    ASSERT_FALSE(before.isEmpty());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(root.path());
    // sh ignores the file-size signal and then execs prlimit, and the ignored signal carries
    // across exec. A write past the limit therefore fails with an error instead of killing the
    // helper. "$0" is the limit, the old entry's size plus 16 bytes. "$@" is the helper with its
    // four parameters, and the 400-letter path makes the new entry longer than the limit.
    process.start("sh", {"-c", "trap '' XFSZ; exec prlimit --fsize=\"$0\" \"$@\"",
                         QString::number(before.size() + 16), helper, "/add", progId, menuText,
                         "/opt/" + QString(400, u'l') + "/ombrel"});
    ASSERT_TRUE(process.waitForFinished(30000)) << "the helper did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The old bytes are still there and nothing else is in the folder, so a failed write neither
    // cut the entry short nor left a partial file beside it.
    EXPECT_EQ(entry(), before);
    QStringList files = applicationsFolderFiles();
    files.removeAll("mimeinfo.cache");
    EXPECT_EQ(files, QStringList({entryName}));
}

// Removal succeeds three times: before any entry exists, when it really removes one, and again
// once it is gone.
TEST_F(OmbrelShell, RemovesTheEntryAndSucceedsWhenItIsAlreadyGone) {
    EXPECT_EQ(run({"/del", progId, menuText, program}).exitCode, 0) << "nothing there yet";
    ASSERT_EQ(add().exitCode, 0);
    ASSERT_TRUE(QFile::exists(entryPath));
    EXPECT_EQ(run({"/del", progId, menuText, program}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_EQ(run({"/del", progId, menuText, program}).exitCode, 0) << "removed by another hand";
}

TEST_F(OmbrelShell, HostileProgramPathsComeBackAsTheSameArgument) {
    const QString paths[] = {
        "/opt/Ombrel 2/ombrel",
        "/opt/say \"hi\"/ombrel",
        "/opt/$HOME/${PATH}/ombrel",
        "/opt/100%/%f %u/ombrel",
        "/opt/back\\slash/\\\\/ombrel\\",
        "/opt/`id`/$(id)/ombrel",
        "/opt/it's;a|b&c<d>*?#~(e)/ombrel",
        "/opt/Ünïcødé 日本語/ombrel",
        "/ blanks at the ends /ombrel ",
        "/opt/tab\there/line\nbreak/cr\rhere",
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Each path overwrites the same entry. The escape, the reader's unescape and its split
        // must give back one unchanged argument followed by "%f". That rules out splitting at
        // blanks, expanding $ or backquotes, and reading "%f" or "%u" inside the path as field
        // codes.
        ASSERT_EQ(add(path).exitCode, 0);
        EXPECT_EQ(execArguments(), QStringList({path, "%f"})) << entry().toStdString();
        EXPECT_EQ(validatorComplaint(entryPath), "");
    }
}

TEST_F(OmbrelShell, EscapesThePathTwiceAsTheDesktopEntryRulesAsk) {
    // Quoting first (\" \` \$ \\, %%), then the string value doubles every backslash.
    ASSERT_EQ(add("/o p/\"q\"/`b`/$d/\\/100%").exitCode, 0);
    EXPECT_EQ(entryKeys().value("Exec"),
              QStringLiteral(R"("/o p/\\"q\\"/\\`b\\`/\\$d/\\\\/100%%" %f)"));
}

TEST_F(OmbrelShell, MenuTextsComeBackAsWritten) {
    const QString texts[] = {
        "Mit Ombrel öffnen",
        "  blanks at both ends  ",
        "back\\slash %f $HOME \"quoted\" 100%",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The reader strips blanks after "=", so "  blanks at both ends  " comes back only if the
        // written value starts with an escape rather than a blank. Backslash, "%f", "$HOME" and
        // quotes must come back literally, since Name is not split like Exec.
        ASSERT_EQ(add(program, progId, text).exitCode, 0);
        EXPECT_EQ(unescapeStringValue(entryKeys().value("Name")), text);
        EXPECT_EQ(validatorComplaint(entryPath), "");
    }
}

TEST_F(OmbrelShell, RefusesWhatAFileManagerWouldMisuseAndWritesNothing) {
    const struct {
        QString progId, menuText, programPath;
    } cases[] = {
        {"", menuText, program},
        {"application/octet-stream", menuText, program},
        {"Application/Octet-Stream", menuText, program},
        {"video/x-msvideo\n", menuText, program},
        {"video/x-msvideo\nExec=/bin/sh", menuText, program},
        {"video/x\x01msvideo", menuText, program},
        {"video/x-msvideo;text/plain", menuText, program},
        {"video/*", menuText, program},
        {progId, "", program},
        {progId, "Open\nExec=/bin/sh", program},
        {progId, "Open\twith", program},
        {progId, QString("Open") + QChar(0x7f), program},
        {progId, QString("Open") + QChar(0x85), program},
        {progId, menuText, ""},
        {progId, menuText, "ombrel"},
        {progId, menuText, "/opt/a\x01/ombrel"},
    };
    // Each case must exit with 1, say "refused" on standard error and not even create the
    // applications folder. The cases are an empty or catch-all type, that type in other letter
    // case, several types, a wildcard, line breaks or characters such as 0x01, 0x7f and 0x85, an
    // empty menu text, and an empty or relative program path.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.progId + " | " + c.menuText + " | " + c.programPath).toStdString());
        const HelperRun result = add(c.programPath, c.progId, c.menuText);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardError.contains("refused")) << result.standardError.toStdString();
        EXPECT_FALSE(QDir(applications).exists()) << "nothing written, not even the folder";
    }
    // A refused request leaves an existing entry as it was.
    ASSERT_EQ(add().exitCode, 0);
    // A refused request after a good one leaves the earlier entry byte for byte.
    const QByteArray before = entry();
    EXPECT_EQ(add(program, "application/octet-stream").exitCode, 1);
    EXPECT_EQ(entry(), before);
}

TEST_F(OmbrelShell, ReportsFailureWhenTheEntryCannotBeWrittenOrRemoved) {
    // A plain file where the applications folder belongs makes the write fail. A non-empty folder
    // with the entry's name makes the removal fail. Each ends with exit code 1 and its own
    // message.
    ASSERT_TRUE(QDir().mkpath(dataHome));
    QFile blocker(applications);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder belongs";
    blocker.close();
    HelperRun result = add();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("cannot write"))
        << result.standardError.toStdString();

    ASSERT_TRUE(QFile::remove(applications));
    ASSERT_TRUE(QDir().mkpath(entryPath + "/not empty"));
    result = run({"/del", progId, menuText, program});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("cannot remove"))
        << result.standardError.toStdString();
}

TEST_F(OmbrelShell, FewerThanFourParametersShowTheErrorOnStandardErrorAndChangeNothing) {
    ASSERT_EQ(add().exitCode, 0);
    const QByteArray before = entry();
    // Runs with no parameters up to three. userEnvironment removed DISPLAY, so the error goes to
    // standard error and the helper ends instead of waiting.
    const QStringList cases[] = {{}, {"/del"}, {"/del", progId}, {"/del", progId, menuText}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const HelperRun result = run(arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.standardError.contains("Ombrel shell extension - Error!"));
        EXPECT_TRUE(result.standardError.contains(
            "This program requires some constant command line parameters."));
        EXPECT_EQ(entry(), before);
    }
}

TEST_F(OmbrelShell, ADisplayDrawnOffScreenShowsNoBoxThatWouldWaitForever) {
    // DISPLAY alone must not bring a box: with Qt's offscreen platform the error still lands on
    // standard error and the run ends within run's 30 seconds.
    environment.insert("DISPLAY", ":99");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const HelperRun result = run({"/add"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.standardError.contains(
        "This program requires some constant command line parameters."));
}

// With a display the error is a box that waits for the user; Xvfb stands in for the display
// (the test machine installs it), and xwininfo, when present, finds the box by its caption.
TEST_F(OmbrelShell, WithADisplayTheErrorIsABoxThatWaitsForTheUser) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    // Without Xvfb the test returns early and passes.
    if (xvfb.isEmpty()) {
        return;
    }
    QProcess server;
    // -displayfd 1 makes Xvfb print the number of the display it picked on standard output, read
    // as the first line below. -nolisten tcp keeps the server local.
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "Xvfb named no display";
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");

    QProcess box;
    box.setProcessEnvironment(environment);
    box.setReadChannel(QProcess::StandardError);
    box.start(helper, {"/add", progId});
    QByteArray standardError;
    // Standard error can arrive in pieces, so it is gathered until the message's last word appears
    // or 10 seconds pass with no data.
    while (!standardError.contains("parameters.") && box.waitForReadyRead(10000)) {
        standardError += box.readAllStandardError();
    }
    EXPECT_TRUE(
        standardError.contains("This program requires some constant command line parameters."));
    // If the helper is still running after 1.5 seconds, it is waiting on its box.
    EXPECT_FALSE(box.waitForFinished(1500)) << "the box did not wait";

    const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    if (!xwininfo.isEmpty()) {
        QProcess windows;
        // -root -tree lists every window with its name in double quotes, so the caption is
        // searched with its quotes.
        windows.start(xwininfo, {"-display", display, "-root", "-tree"});
        ASSERT_TRUE(windows.waitForFinished(10000));
        EXPECT_TRUE(
            windows.readAllStandardOutput().contains("\"Ombrel shell extension - Error!\""));
    }
    // The box is killed and Xvfb stopped. The last check shows the parameter error wrote nothing.
    box.kill();
    box.waitForFinished();
    server.terminate();
    server.waitForFinished();
    EXPECT_FALSE(QDir(applications).exists());
}

TEST_F(OmbrelShell, AnUnknownActionChangesNothing) {
    ASSERT_EQ(add().exitCode, 0);
    const QByteArray before = entry();
    // Actions must match exactly: a capitalised action, a longer word, a missing slash and a dash
    // are each refused. The earlier entry keeps its program path.
    for (const char* action : {"/ADD", "/delete", "add", "-del"}) {
        SCOPED_TRACE(action);
        EXPECT_NE(run({action, progId, menuText, "/opt/other/ombrel"}).exitCode, 0);
        EXPECT_EQ(entry(), before);
    }
}

TEST_F(OmbrelShell, FindsTheApplicationsFolderAsTheXdgRulesSay) {
    const QString fallback = root.filePath("home/.local/share/applications/" + entryName);
    const QStringList ignored = {"", "relative/data"};
    for (const QString& value : ignored) {
        SCOPED_TRACE(value.toStdString());
        // An empty or relative XDG_DATA_HOME is ignored, and the entry goes under
        // HOME/.local/share/applications, as it does with the variable unset. Each pass removes
        // the entry so the next starts without one. The final check shows the relative value made
        // no folder under root, the working folder.
        environment.insert("XDG_DATA_HOME", value);
        ASSERT_EQ(add().exitCode, 0);
        EXPECT_TRUE(QFile::exists(fallback));
        ASSERT_EQ(run({"/del", progId, menuText, program}).exitCode, 0);
        EXPECT_FALSE(QFile::exists(fallback));
    }
    environment.remove("XDG_DATA_HOME");
    ASSERT_EQ(add().exitCode, 0);
    EXPECT_TRUE(QFile::exists(fallback));
    EXPECT_FALSE(QDir(root.filePath("relative")).exists());
}

// The desktop's MIME cache follows the entry when update-desktop-database is installed; without
// it on PATH the entry is written all the same.
TEST_F(OmbrelShell, RefreshesTheDesktopDatabaseWhenItsProgramIsThere) {
    const QString cache = applications + "/mimeinfo.cache";
    auto cacheText = [&] {
        QFile file(cache);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString line = progId + "=" + entryName + ";";
    // The cache line is the MIME type, "=", the entry name and ";", and after removal no line
    // names the entry. dataHome is handed to that tool too, hence the pwned check again.
    if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
        ASSERT_EQ(add().exitCode, 0);
        EXPECT_TRUE(cacheText().contains(line)) << cacheText().toStdString();
        ASSERT_EQ(run({"/del", progId, menuText, program}).exitCode, 0);
        EXPECT_FALSE(cacheText().contains(entryName)) << cacheText().toStdString();
        EXPECT_FALSE(QFile::exists(root.filePath("pwned")));
        QFile::remove(cache);
    }
    // PATH is a single folder that does not exist, which hides the tool. The entry is still
    // written, and no cache appears since the first half deleted its own.
    environment.insert("PATH", root.filePath("empty"));
    ASSERT_EQ(add().exitCode, 0);
    EXPECT_TRUE(QFile::exists(entryPath));
    EXPECT_FALSE(QFile::exists(cache));
}

} // namespace
} // namespace ombrel::test
