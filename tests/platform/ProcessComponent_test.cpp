/*
 * Tests the process wrapper by running real programs such as sh, cat, sleep, printf and pwd, and
 * checking the signals it emits: output lines, error lines, a failed start, and the end with its
 * exit code. Recorder collects these signals with timings and keeps their order, and waitUntil
 * runs the event loop until a condition holds or time runs out. The priority tests read the
 * child's nice value from /proc and compare it with what the kernel allows this user. The
 * root-only test starts this same binary again as nobody; niceHelperRan then takes over during
 * static initialisation, before any test runs. Other tests cover line splitting, escalating
 * termination, command-line parsing, the working folder and destruction.
 */
#include "platform/ProcessComponent.h"

#include "platform/CommandLine.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ombrel {
namespace {

using Priority = ProcessComponent::Priority;

// Built on first use and never deleted, so it lives until the process exits. argc and argv are
// static because QCoreApplication keeps references to them for its whole life.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "ProcessComponent_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

using test::waitUntil;

// Everything a component reports, in the order it came.
struct Recorder {
    QStringList lines;
    QStringList errorLines;
    QStringList events;
    std::optional<int> exitCode;
    QString failure;
    // Captured only when the first line arrives, to show that lines come while the program still
    // runs.
    bool runningAtFirstLine = false;
    bool endedBeforeFirstLine = false;
    bool endedOnOwnThread = false;
    // Stays -1 until ended is received.
    qint64 msToEnd = -1;
    QElapsedTimer clock;
    // The lambdas capture this, so using this object as their context drops the connections when
    // the recorder is destroyed before the component.
    QObject listening; // the connections go with the recorder

    void attach(ProcessComponent& component) {
        // The clock starts here, so msToEnd counts from attach and not from start().
        clock.start();
        QObject::connect(&component, &ProcessComponent::outputLineRead, &listening,
                         [this, &component](const QString& line) {
                             // Only the first line takes the snapshot; later lines just append.
                             if (lines.isEmpty()) {
                                 runningAtFirstLine = component.running();
                                 endedBeforeFirstLine = exitCode.has_value();
                             }
                             lines << line;
                             events << "line";
                         });
        QObject::connect(&component, &ProcessComponent::errorLineRead, &listening,
                         [this](const QString& line) { errorLines << line; });
        QObject::connect(&component, &ProcessComponent::startFailed, &listening,
                         [this](const QString& reason) {
                             failure = reason;
                             events << "failed";
                         });
        QObject::connect(&component, &ProcessComponent::ended, &listening,
                         [this, &component](int code) {
                             // By the time ended is emitted, the component must already report
                             // that it is not running.
                             EXPECT_FALSE(component.running());
                             endedOnOwnThread = QThread::currentThread() == component.thread();
                             exitCode = code;
                             msToEnd = clock.elapsed();
                             events << "end";
                         });
    }

    // Returns false if ended does not arrive within the timeout. The default of 10 s covers slow
    // machines.
    bool waitForEnd(int timeoutMs = 10000) {
        return waitUntil([this] { return exitCode.has_value(); }, timeoutMs);
    }
};

// The nice value of a process, from the 19th field of /proc/<pid>/stat.
std::optional<int> niceOf(const QByteArray& stat) {
    // The last ')' is used because the command name inside the parentheses may itself hold spaces
    // or ')'. After ") " comes field 3, the state, at index 0, so field 19 is at index 16. For
    // example, in "42 (cat) R 1 ...", index 0 is "R".
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    // With fewer than 17 fields after the name, there is no nice field.
    if (fields.size() < 17) {
        return std::nullopt;
    }
    return fields[16].toInt();
}

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // An empty array means the file could not be opened, for example because the process has
    // already gone away.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasCapSysNice() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:")) {
            // mid(7) skips "CapEff:", and the rest is a hexadecimal capability mask. If the line
            // is missing, the function falls through to false.
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> 23) & 1; // CAP_SYS_NICE
        }
    }
    return false;
}

int ownNice() {
    // A child inherits this value, so it is the starting point for what a child may reach.
    return getpriority(PRIO_PROCESS, 0);
}

// What the kernel lets a child of ours reach: lowering the priority always, raising it with
// CAP_SYS_NICE or down to 20 - RLIMIT_NICE; short of the target, the nearest value allowed.
int reachableNice(int target) {
    // Asking for a value at or above our own nice only lowers the priority, which is always
    // allowed.
    if (target >= ownNice() || hasCapSysNice()) {
        return target;
    }
    rlimit limit{};
    getrlimit(RLIMIT_NICE, &limit);
    // A limit r allows nice values down to 20 - r, and the cap of 40 keeps the floor at -20.
    // Worked cases: a limit of 25 gives a floor of -5, so -10 becomes -5; a limit of 0 gives a
    // floor of 20, so the result is our own nice.
    const int floor =
        limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
    return std::min(ownNice(), std::max(target, floor));
}

// Starts `cat /proc/self/stat` at the priority and returns the nice value the child had.
std::optional<int> childNiceAt(Priority priority) {
    // Called here because this function also runs from static initialisation, outside the fixture
    // that normally creates the application.
    application();
    ProcessComponent component("nice");
    Recorder recorder;
    recorder.attach(component);
    component.setPriority(priority);
    component.setProgram("/bin/cat");
    component.setArguments({"/proc/self/stat"});
    component.start();
    // Anything other than exactly one line, or a timeout, counts as no answer. cat prints its own
    // stat line, which is that of the child.
    if (!recorder.waitForEnd() || recorder.lines.size() != 1) {
        return std::nullopt;
    }
    return niceOf(recorder.lines[0].toUtf8());
}

// Run as the unprivileged child of FallsBackToTheHighestNiceTheChildMaySet: this program
// started again with OMBREL_TEST_NICE_OF set to a priority class prints the nice value a child
// started at that class gets, and ends before any test runs.
const bool niceHelperRan = [] {
    // Runs while static objects are initialised, so a normal test run leaves this variable false
    // and goes on.
    if (!qEnvironmentVariableIsSet("OMBREL_TEST_NICE_OF")) {
        return false;
    }
    const auto priority = Priority(qEnvironmentVariableIntValue("OMBREL_TEST_NICE_OF"));
    const std::optional<int> nice = childNiceAt(priority);
    std::printf("%s\n", nice ? std::to_string(*nice).c_str() : "none");
    std::fflush(stdout);
    // _Exit leaves without running destructors or atexit handlers, so no test runs. The exit code
    // is 1 when the child gave no usable value, and the output is then "none".
    std::_Exit(nice ? 0 : 1);
}();

// Components need the application's event loop from their construction on.
class ProcessComponentTest : public testing::Test {
protected:
    // Makes sure the application exists before a component is constructed in any test body.
    ProcessComponentTest() { application(); }
};

// Each case feeds its chunks to a fresh splitter, one feed per chunk. A CR followed by an LF in
// the next chunk ends one line, not two. A lone CR also ends a line, as progress counters write.
// finish() returns unterminated text, and nothing when the input ended cleanly, even on a trailing
// CR. For example, "x\r\r\n" yields "x", then an empty line ended by CR LF.
TEST(OutputLineSplitter, EndsLinesAtLineFeedsCarriageReturnsAndBothAcrossReads) {
    const struct {
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
        std::optional<QByteArray> rest;
    } cases[] = {
        {{"a\nb\n"}, {"a", "b"}, std::nullopt},
        {{"a\r\nb\r\n"}, {"a", "b"}, std::nullopt},
        {{"a\r", "\nb\r", "\n"}, {"a", "b"}, std::nullopt},
        {{"10%\r20%\r", "30%\r"}, {"10%", "20%", "30%"}, std::nullopt},
        {{"par", "t", "ial\n"}, {"partial"}, std::nullopt},
        {{"\n\n"}, {"", ""}, std::nullopt},
        {{"x\r\r\n"}, {"x", ""}, std::nullopt},
        {{"done\nno end"}, {"done"}, QByteArray("no end")},
        {{"a\r"}, {"a"}, std::nullopt},
    };
    for (const auto& c : cases) {
        OutputLineSplitter splitter;
        QList<QByteArray> lines;
        for (const QByteArray& chunk : c.chunks) {
            lines += splitter.feed(chunk);
        }
        // Joining the chunks with "|" shows in the failure message where the reads were split.
        EXPECT_EQ(lines, c.lines) << c.chunks.join("|").toStdString();
        EXPECT_EQ(splitter.finish(), c.rest) << c.chunks.join("|").toStdString();
    }
}

TEST_F(ProcessComponentTest, ReportsTheExitCodeOnItsOwnThreadAndMayBeStartedAgainFromTheHandler) {
    ProcessComponent component("firstPassProcess");
    EXPECT_EQ(component.objectName(), "firstPassProcess");
    QList<int> codes;
    bool ownThread = true;
    // The handler has no context object, so it runs in the emitting thread; this checks that ended
    // comes from the component's own thread.
    QObject::connect(&component, &ProcessComponent::ended, [&](int code) {
        ownThread = ownThread && QThread::currentThread() == component.thread();
        codes << code;
        if (codes.size() == 1) {
            // Restarting from inside the ended handler must work; this second run exits with 3.
            component.setArguments({"-c", "exit 3"});
            EXPECT_TRUE(component.start());
        }
    });
    component.setProgram("/bin/sh");
    component.setArguments({"-c", "exit 7"});
    ASSERT_TRUE(component.start());
    EXPECT_TRUE(component.running());

    ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (QList<int>{7, 3}));
    EXPECT_TRUE(ownThread);
    EXPECT_FALSE(component.running());
    // Once no program runs, processId is 0.
    EXPECT_EQ(component.processId(), 0);
}

TEST_F(ProcessComponentTest, DeliversEachOutputLineInOrderWhileTheProgramRuns) {
    ProcessComponent component("runner");
    Recorder recorder;
    recorder.attach(component);
    component.setProgram("/bin/sh");
    // The sleeps make each printf arrive in its own read. So "tw", "o\r" and "\n" become the
    // single line "two", with the CR and the LF arriving in separate reads. The octal bytes are
    // UTF-8 and must be decoded as such. "last" has no line feed but is still delivered before the
    // end.
    component.setArguments({"-c", "printf 'one\\n'; sleep 0.4; printf 'tw'; sleep 0.2;"
                                  "printf 'o\\r'; sleep 0.2; printf '\\n50%%\\r60%%\\r\\n';"
                                  "printf 'oops\\n' >&2; printf 'utf8 \\303\\274\\n\\nlast'"});
    ASSERT_TRUE(component.start());
    ASSERT_TRUE(recorder.waitForEnd());

    EXPECT_EQ(recorder.lines, (QStringList{"one", "two", "50%", "60%", "utf8 ü", "", "last"}));
    EXPECT_TRUE(recorder.runningAtFirstLine);
    EXPECT_FALSE(recorder.endedBeforeFirstLine);
    EXPECT_EQ(recorder.events.last(), "end");
    EXPECT_EQ(recorder.exitCode, 0);
    // Error output goes to errorLines split into lines, while standardError() keeps the raw text
    // with its line feed.
    EXPECT_EQ(recorder.errorLines, QStringList{"oops"});
    EXPECT_EQ(component.standardError(), "oops\n");
}

// The mapping of priority classes to nice values is checked directly. The child is compared with
// reachableNice, because without privileges a negative value is reduced to what the kernel grants.
TEST_F(ProcessComponentTest, RunsTheChildAtTheNiceValueOfItsPriorityClass) {
    const struct {
        Priority priority;
        int nice;
    } cases[] = {
        {Priority::Idle, 19},
        {Priority::Normal, 0},
        {Priority::High, -10},
        {Priority::RealTime, -20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessComponent::niceValue(c.priority), c.nice);
        EXPECT_EQ(childNiceAt(c.priority), reachableNice(c.nice)) << c.nice;
    }
}

TEST_F(ProcessComponentTest, FallsBackToTheHighestNiceTheChildMaySet) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start this test program as another user; "
                        "RunsTheChildAtTheNiceValueOfItsPriorityClass covers this user's limits";
    }
    // The helper is this same test binary, started again.
    const QString self = QFileInfo("/proc/self/exe").symLinkTarget();
    const struct {
        int startNice; // of the helper, set before it becomes nobody
        rlim_t limit;  // RLIMIT_NICE: the helper may raise its priority down to 20 - limit
        Priority priority;
        int nice;
    } cases[] = {
        {0, 0, Priority::High, 0},    {0, 0, Priority::RealTime, 0},
        {5, 0, Priority::Normal, 5},  {5, 0, Priority::Idle, 19},
        {0, 25, Priority::High, -5},  {0, 25, Priority::RealTime, -5},
        {0, 25, Priority::Normal, 0},
    };
    // The helper's exit codes mark rows whose setup failed, so such rows are skipped rather than
    // counted as failures.
    enum { cannotBecomeNobody = 77, cannotRaiseLimit = 78 };
    QStringList skipped;
    for (const auto& c : cases) {
        const std::string row = "start " + std::to_string(c.startNice) + ", limit " +
                                std::to_string(c.limit) + ", class " +
                                std::to_string(int(c.priority));
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OMBREL_TEST_NICE_OF", QString::number(int(c.priority)));
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory("/");
        const int startNice = c.startNice;
        const rlim_t limit = c.limit;
        // The modifier runs in the forked child before exec, while it is still root. The limit and
        // the nice value are set first, while it still has the rights to do so. Groups are dropped
        // before the group id, and the group id is changed before the user id, because after
        // setuid it can no longer change its groups.
        helper.setChildProcessModifier([startNice, limit] {
            const rlimit nice{limit, limit};
            if (setrlimit(RLIMIT_NICE, &nice) != 0) {
                _exit(cannotRaiseLimit); // raising the hard limit needs CAP_SYS_RESOURCE
            }
            // This id is used as both the group and the user id of nobody.
            const gid_t nobody = 65534;
            if (setpriority(PRIO_PROCESS, 0, startNice) != 0 || setgroups(0, nullptr) != 0 ||
                setgid(nobody) != 0 || setuid(nobody) != 0) {
                _exit(cannotBecomeNobody);
            }
        });
        // No arguments: with the environment variable set, the helper runs niceHelperRan and exits
        // before any test.
        helper.start(self, {});
        ASSERT_TRUE(helper.waitForFinished(10000)) << row;
        if (helper.exitCode() == cannotBecomeNobody || helper.exitCode() == cannotRaiseLimit) {
            skipped << QString::fromStdString(row);
            continue;
        }
        ASSERT_EQ(helper.exitCode(), 0) << row << helper.readAllStandardError().toStdString();
        EXPECT_EQ(helper.readAllStandardOutput().trimmed(), QByteArray::number(c.nice)) << row;
    }
    if (!skipped.isEmpty()) {
        std::printf("Rows not run (no rights to set them up here): %s\n",
                    qPrintable(skipped.join("; ")));
    }
    // The test counts as skipped only if every row was skipped.
    if (skipped.size() == qsizetype(std::size(cases))) {
        GTEST_SKIP() << "cannot start a process as the user nobody here";
    }
}

TEST_F(ProcessComponentTest, LongRunAtIdleIsSeenAtNice19AndTerminatedPromptly) {
    ProcessComponent component("first pass");
    Recorder recorder;
    recorder.attach(component);
    component.setPriority(Priority::Idle);
    component.setProgram("/bin/sleep");
    component.setArguments({"60"});
    ASSERT_TRUE(component.start());
    const qint64 pid = component.processId();
    ASSERT_GT(pid, 0);
    // Once the child has become sleep, its priority is the one it runs at.
    ASSERT_TRUE(waitUntil([&] { return procFile(pid, "comm") == "sleep\n"; }));
    EXPECT_EQ(niceOf(procFile(pid, "stat")), 19);
    // The exit code of a program ended by a signal is reported as 128 plus the signal number.
    EXPECT_FALSE(component.start()) << "a running component refuses a second start";

    QElapsedTimer clock;
    clock.start();
    component.terminate();
    ASSERT_TRUE(recorder.waitForEnd(5000));
    // Ending in under 1 s shows that sleep obeys SIGTERM at once, without any grace period being
    // waited out.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(recorder.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(recorder.endedOnOwnThread);
    // sleep prints nothing and the start did not fail, so ended is the only event.
    EXPECT_EQ(recorder.events, QStringList{"end"});
}

// An empty stat means the process no longer exists. A 'Z' in the state field right after ") "
// means it has ended and is waiting to be reaped.
bool goneOrZombie(qint64 pid) {
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    return stat.isEmpty() || (nameEnd > 0 && stat.mid(nameEnd + 2, 1) == "Z");
}

TEST_F(ProcessComponentTest, KillsAProgramThatIgnoresTheRequestToEndAndWhatItStarted) {
    ProcessComponent component("mux");
    Recorder recorder;
    recorder.attach(component);
    component.setTerminateGrace(300);
    component.setProgram("/bin/sh");
    // The shell ignores SIGTERM, starts sleep in the background, prints sleep's pid and then waits
    // for it.
    component.setArguments({"-c", "trap '' TERM; sleep 60 & echo $!; wait"});
    ASSERT_TRUE(component.start());
    ASSERT_TRUE(waitUntil([&] { return !recorder.lines.isEmpty(); }));
    const qint64 grandchild = recorder.lines[0].toLongLong();
    ASSERT_GT(grandchild, 0);

    QElapsedTimer clock;
    clock.start();
    component.terminate();
    ASSERT_TRUE(recorder.waitForEnd(5000));
    // At least about 250 ms shows that the grace period of 300 ms passed before the kill. The
    // check allows a little for timer slack.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(recorder.exitCode, 128 + SIGKILL);
    // Killing the shell must also end the sleep it started. A zombie counts as ended, since it
    // only waits to be reaped.
    EXPECT_TRUE(waitUntil([&] { return goneOrZombie(grandchild); }, 2000));
}

TEST_F(ProcessComponentTest, ReportsAMissingProgramAsAFailedStartAndThenAnEnd) {
    // Both a path that does not exist and an empty command line must fail the same way.
    for (const QString& program : {QString("/nonexistent/ombrel-no-such-program"), QString()}) {
        ProcessComponent component("lame");
        Recorder recorder;
        recorder.attach(component);
        component.setCommandLine(program);
        // start() still returns true; the failure is reported later from the event loop.
        EXPECT_TRUE(component.start());
        EXPECT_TRUE(recorder.events.isEmpty()) << "nothing is reported from inside start()";
        component.terminate(); // nothing to signal, and no harm done

        ASSERT_TRUE(recorder.waitForEnd()) << program.toStdString();
        EXPECT_EQ(recorder.events, (QStringList{"failed", "end"}));
        EXPECT_EQ(recorder.exitCode, ProcessComponent::failedStartExitCode);
        EXPECT_FALSE(recorder.failure.isEmpty());
        // errorText() keeps the same reason that startFailed carried.
        EXPECT_EQ(component.errorText(), recorder.failure);
        EXPECT_FALSE(component.running());
    }
}

TEST_F(ProcessComponentTest, StartsFromACommandLineTextOrAnArgumentList) {
    // The quotes in the middle of a word join its parts into one argument, "" gives an empty
    // argument, and backslashes stay literal, even one before a space. printf repeats "[%s]" for
    // each argument, so all of them end up on one line.
    const QString text = "/usr/bin/printf [%s] /s\"/tmp/x y/a.jobs\" \"\" C:\\dir\\ /x";
    ProcessComponent fromText("text");
    Recorder textRecorder;
    textRecorder.attach(fromText);
    fromText.setCommandLine(text);
    EXPECT_EQ(fromText.commandLine(), text);
    ASSERT_TRUE(fromText.start());
    ASSERT_TRUE(textRecorder.waitForEnd());
    EXPECT_EQ(textRecorder.lines, QStringList{"[/s/tmp/x y/a.jobs][][C:\\dir\\][/x]"});

    ProcessComponent fromList("list");
    Recorder listRecorder;
    listRecorder.attach(fromList);
    const QStringList arguments = {"[%s]", "a b", "", "x\"y", "C:\\my dir\\"};
    fromList.setProgram("/usr/bin/printf");
    fromList.setArguments(arguments);
    // The command line built from the program and the arguments must split back into the same
    // list, including the empty argument, the embedded quote and the trailing backslash.
    EXPECT_EQ(splitCommandLine(fromList.commandLine()), QStringList{"/usr/bin/printf"} + arguments);
    ASSERT_TRUE(fromList.start());
    ASSERT_TRUE(listRecorder.waitForEnd());
    EXPECT_EQ(listRecorder.lines, QStringList{"[a b][][x\"y][C:\\my dir\\]"});
}

TEST_F(ProcessComponentTest, RunsInTheGivenWorkingFolder) {
    QTemporaryDir folder;
    ProcessComponent component("azid");
    Recorder recorder;
    recorder.attach(component);
    component.setProgram("/bin/pwd");
    component.setWorkingDirectory(folder.path());
    ASSERT_TRUE(component.start());
    ASSERT_TRUE(recorder.waitForEnd());
    // Using canonicalPath makes the comparison hold even when the temporary path passes through a
    // symbolic link.
    EXPECT_EQ(recorder.lines, QStringList{QDir(folder.path()).canonicalPath()});
}

TEST_F(ProcessComponentTest, DestroyingARunningComponentEndsItsProgramQuietly) {
    qint64 pid = 0;
    bool reported = false;
    {
        ProcessComponent component("closing");
        QObject::connect(&component, &ProcessComponent::ended, [&] { reported = true; });
        component.setProgram("/bin/sleep");
        component.setArguments({"60"});
        ASSERT_TRUE(component.start());
        pid = component.processId();
        ASSERT_TRUE(waitUntil([&] { return procFile(pid, "comm") == "sleep\n"; }));
    }
    // The destructor has already ended the program before returning, so the pid is gone or only a
    // zombie right away.
    EXPECT_TRUE(goneOrZombie(pid));
    // The condition never holds, so this only runs the event loop for 100 ms, letting any queued
    // ended signal arrive.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace ombrel
