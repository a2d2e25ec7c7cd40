// The real `ombrel` on an X server of its own: one instance per user, and the hand-over of paths
// from a second start.

#include "source/AviBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace ombrel::test {
namespace {

// Returns false when the file could not be written, which clip() turns into a test failure.
bool writeClip(const QString& path) {
    const MainHeaderSpec main{40000, 250, 320, 240, 1};
    return writeFile(path,
                     aviHeaders({list("hdrl", {avih(main), videoStream("XVID", main)})}, 4096));
}

// An X server for the test's windows, on a display number it picks itself.
class XServer {
public:
    XServer() {
        // With -displayfd 1, Xvfb picks a free display number itself and writes it to standard
        // output, where it is read as one line. "-nolisten tcp" keeps the server off the network.
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        // If Xvfb gives no number within 10 s, display_ stays empty, and SetUp reports that as a
        // failure.
        if (server_.waitForReadyRead(10000)) {
            display_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine()).trimmed();
        }
    }
    ~XServer() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// One start of the program with the user's folders of the test.
class Start {
public:
    Start(const QProcessEnvironment& environment, const QStringList& arguments,
          const QString& folder) {
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        // Standard error goes to the test's own output, leaving only standard output on the
        // channel that nextSource parses.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel"), arguments);
        process_.waitForStarted();
    }
    ~Start() {
        // terminate() is tried first, and kill() follows only when the program has not ended
        // within 5 s.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }
    // The next source the window reports, or an empty text after the timeout.
    QString nextSource(int timeoutMs = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            // Lines other than "source …" are read and dropped, so each call consumes output up to
            // and including one source line.
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine());
                if (line.startsWith("source ")) {
                    // Paths arrive percent-encoded, which keeps a path containing a line break on
                    // one output line. For example, "source /a%20b.avi" gives "/a b.avi".
                    return QUrl::fromPercentEncoding(line.mid(7).trimmed().toUtf8());
                }
            }
            // Returns early only when no data came for 100 ms and the process has ended; otherwise
            // it keeps polling until the timeout.
            if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning) {
                return {};
            }
        }
        return {};
    }
    bool endsWithin(int timeoutMs) {
        // Only a normal exit with code 0 inside the time limit counts as ending. A crash or a
        // non-zero code returns false.
        return process_.waitForFinished(timeoutMs) &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

class RealProgram : public testing::Test {
protected:
    void SetUp() override {
        if (server_.display().isEmpty()) {
            GTEST_FAIL() << "Xvfb did not start";
        }
        ASSERT_TRUE(QDir().mkpath(home_.filePath("runtime")));
        // The XDG base directory rules require the runtime folder to be accessible by its owner
        // alone.
        QFile::setPermissions(home_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("DISPLAY", server_.display());
        environment_.insert("QT_QPA_PLATFORM", "xcb");
        // Every XDG folder points into the temporary home, so settings, data and the per-user
        // runtime folder (and with it the one-instance rule) belong to this test only.
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("XDG_DATA_HOME", home_.filePath("data"));
        environment_.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        environment_.insert("OMBREL_BENCH", "1");
        // Removing WAYLAND_DISPLAY together with forcing xcb keeps the windows on the Xvfb
        // display.
        environment_.remove("WAYLAND_DISPLAY");
    }

    QString clip(const QString& name) {
        const QString path = home_.filePath("clips/" + name);
        // Creates the folder of a nested name first, so clip() can be called for any name under
        // clips/.
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(writeClip(path)) << path.toStdString();
        return path;
    }

    XServer server_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
};

TEST_F(RealProgram, ASecondStartHandsItsPathsToTheRunningWindowAndEnds) {
    const QString first = clip("first.avi");
    Start running(environment_, {first}, home_.path());
    // Waiting for the first source ensures the window is up before any second start tries to hand
    // over to it.
    ASSERT_EQ(running.nextSource(), first);

    struct HandOver {
        QString argument; // as given to the second start, from the clips folder
        QString shown;
    };
    const QString clips = home_.filePath("clips");
    // The first case gives a relative name and runs the second start in the clips folder,
    // expecting the absolute path clip() returned. The others cover a blank, a line break and
    // non-ASCII letters in the path.
    const HandOver handOvers[] = {
        {"relative.avi", clip("relative.avi")},
        {clip("with blank.avi"), clips + "/with blank.avi"},
        {clip("line\nbreak.avi"), clips + "/line\nbreak.avi"},
        {clip("Zażółć gęślą.avi"), clips + "/Zażółć gęślą.avi"},
    };
    for (const HandOver& handOver : handOvers) {
        Start second(environment_, {handOver.argument}, clips);
        // Each second start must end by itself with code 0 within 5 s, after handing over.
        EXPECT_TRUE(second.endsWithin(5000)) << handOver.argument.toStdString();
        // Each hand-over must appear on the running window in order, one source per second start.
        EXPECT_EQ(running.nextSource(), handOver.shown);
    }

    // Two paths at once open in order; the second stays loaded.
    Start both(environment_, {clip("one.avi"), clip("two.avi")}, clips);
    EXPECT_TRUE(both.endsWithin(5000));
    EXPECT_EQ(running.nextSource(), clips + "/one.avi");
    EXPECT_EQ(running.nextSource(), clips + "/two.avi");
    EXPECT_TRUE(running.running());
}

TEST_F(RealProgram, TwoStartsAtTheSameMomentMakeOneWindowThatOpensBoth) {
    const QString one = clip("one.avi");
    const QString two = clip("two.avi");
    // Both starts are launched back to back without waiting, so neither one finds a window already
    // running.
    auto a = std::make_unique<Start>(environment_, QStringList{one}, home_.path());
    auto b = std::make_unique<Start>(environment_, QStringList{two}, home_.path());
    // One of them hands over and ends; the other shows both sources.
    QElapsedTimer timer;
    timer.start();
    // Polls each start in 25 ms slices until one exits cleanly or 15 s pass. Because of the &&,
    // once a has ended, b is not waited on in that round.
    while (timer.elapsed() < 15000 && !a->endsWithin(25) && !b->endsWithin(25)) {
    }
    ASSERT_NE(a->running(), b->running()) << "exactly one start keeps running";
    Start& window = a->running() ? *a : *b;
    // Sorting is needed because which path arrives first depends on which start kept the window.
    QStringList shown = {window.nextSource(), window.nextSource()};
    shown.sort();
    EXPECT_EQ(shown, (QStringList{one, two}));
}

} // namespace
} // namespace ombrel::test
