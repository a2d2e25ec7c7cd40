// Jobs of one user running at the same time: two ombrel-cli runs, and an ombrel-cli run beside the
// main window's own queue. Each makes the output it was asked for, and none overwrites what the
// other keeps: the user's settings, the Jobs folder, the runtime folder, the working folders.

#include "SharedClip.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "jobs/BitmapFiles.h"
#include "queue/JobQueue.h"

#include "app/QuietServices.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

namespace ombrel::test {
namespace {

// Six seconds at 25 frames a second: long enough that both 1 and 2 MB lie within what the
// second pass can reach.
constexpr int kClipFrames = 150;

QApplication& application() {
    static int argc = 1;
    static char name[] = "concurrent-runs-test";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

// An ombrel-cli run followed while the test goes on: its output so far, and whether its job
// has been reported running.
class FollowedRun {
public:
    FollowedRun(const UserHome& home, const QStringList& arguments) {
        home.start(process_, QStringList{"encode"} + arguments);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~FollowedRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Reads what the run wrote so far; true while it runs.
    bool poll() {
        text_ += QString::fromUtf8(process_.readAllStandardOutput());
        return process_.state() != QProcess::NotRunning;
    }
    bool jobRunning() const { return text_.contains(QStringLiteral(": running...")); }
    bool endedWell() {
        poll();
        text_ += QString::fromUtf8(process_.readAllStandardError());
        return process_.state() == QProcess::NotRunning &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    const QString& text() const { return text_; }

private:
    QProcess process_;
    QString text_;
};

// Lets the event loop run for a moment: the window's pipeline and the processes' pipes are
// served by it.
void pause() {
    QTest::qWait(20);
}

// Every frame of the clip as XviD, at the size asked for.
void expectXvidOfClip(const QString& output, double megabytes, int frames) {
    const QJsonArray streams = UserHome::probe(output).value("streams").toArray();
    ASSERT_FALSE(streams.isEmpty()) << output.toStdString();
    const QJsonObject video = streams[0].toObject();
    EXPECT_EQ(video.value("codec_tag_string").toString(), "XVID") << output.toStdString();
    EXPECT_EQ(video.value("nb_read_frames").toString(), QString::number(frames))
        << output.toStdString();
    EXPECT_NEAR(double(QFileInfo(output).size()) / (1024 * 1024), megabytes, megabytes * 0.05)
        << output.toStdString();
}

// The files (not folders) left in a folder tree.
QStringList filesIn(const QString& folder) {
    QStringList names;
    for (const QString& name : UserHome::files(folder).keys()) {
        if (!name.endsWith(u'/')) {
            names << name;
        }
    }
    return names;
}

// The text of every file of a folder tree, to look for a path in.
QByteArray everything(const QString& folder) {
    QByteArray all;
    for (const QByteArray& bytes : UserHome::files(folder)) {
        all += bytes;
    }
    return all;
}

class ConcurrentRuns : public SharedClipSuite<6> {
protected:
    static void SetUpTestSuite() {
        application();
        makeClip("film.avi");
    }
};

TEST_F(ConcurrentRuns, TwoCommandLineRunsOfTheSameSourceAndJobNameKeepToTheirOwnFiles) {
    ASSERT_FALSE(clip.isEmpty());
    const QByteArray sourceBefore = UserHome::files(QFileInfo(clip).path()).value("film.avi");
    ASSERT_TRUE(QDir().mkpath(home.path("small")));
    ASSERT_TRUE(QDir().mkpath(home.path("large")));
    const QString logo = home.path("logo.bmp");
    writeBitmap(logo, 32, 16);
    const QMap<QString, QByteArray> configBefore = UserHome::files(home.configFolder());
    const QMap<QString, QByteArray> dataBefore = UserHome::files(home.dataFolder());

    // The same source into outputs of the same name, so both jobs are called "film_new" and
    // their working folders differ by their folder alone; different sizes and tools, so that a
    // setting one run took from the other would show in its output.
    const QString small = home.path("small/film_new.avi");
    const QString large = home.path("large/film_new.avi");
    FollowedRun smallRun(home, {clip, "--size", "1", "--output", small, "--resize", "288x176",
                                "--logo", logo, "--mp3", "CBR:96", "--delete-temp", "--yes"});
    FollowedRun largeRun(home, {clip, "--size", "2", "--output", large, "--delete-temp", "--yes"});

    bool bothRanTogether = false;
    QElapsedTimer timer;
    timer.start();
    bool smallGoing = true;
    bool largeGoing = true;
    while ((smallGoing || largeGoing) && timer.elapsed() < 600000) {
        pause();
        smallGoing = smallRun.poll();
        largeGoing = largeRun.poll();
        bothRanTogether |=
            smallGoing && largeGoing && smallRun.jobRunning() && largeRun.jobRunning();
    }
    ASSERT_TRUE(smallRun.endedWell()) << smallRun.text().toStdString();
    ASSERT_TRUE(largeRun.endedWell()) << largeRun.text().toStdString();
    EXPECT_TRUE(bothRanTogether) << smallRun.text().toStdString() << largeRun.text().toStdString();

    expectXvidOfClip(small, 1, kClipFrames);
    expectXvidOfClip(large, 2, kClipFrames);
    const QJsonArray smallStreams = UserHome::probe(small).value("streams").toArray();
    const QJsonArray largeStreams = UserHome::probe(large).value("streams").toArray();
    ASSERT_EQ(smallStreams.size(), 2);
    ASSERT_EQ(largeStreams.size(), 2);
    EXPECT_EQ(smallStreams[0].toObject().value("width").toInt(), 288);
    EXPECT_EQ(smallStreams[0].toObject().value("height").toInt(), 176);
    EXPECT_EQ(smallStreams[1].toObject().value("codec_name").toString(), "mp3");
    EXPECT_EQ(largeStreams[0].toObject().value("width").toInt(), 320);
    EXPECT_EQ(largeStreams[0].toObject().value("height").toInt(), 240);

    // Each job's log tells of its own job alone.
    for (const auto& [folder, own, other] :
         {std::tuple{QString("small"), QString("LanczosResize(288,176)"), QString("large/")},
          std::tuple{QString("large"), large, QString("small/")}}) {
        EXPECT_EQ(UserHome::entries(home.path(folder)),
                  (QStringList{"film_new.avi", "film_new_Ombrel.log"}));
        const QByteArray log = UserHome::files(home.path(folder)).value("film_new_Ombrel.log");
        EXPECT_TRUE(log.contains(own.toUtf8())) << folder.toStdString();
        EXPECT_TRUE(log.contains("New AVI file created successfully.")) << folder.toStdString();
        EXPECT_FALSE(log.contains(home.path(other).toUtf8())) << folder.toStdString();
    }

    // The user's settings, Jobs folder and runtime folder as they were; the source unchanged.
    UserHome::expectSameFiles(UserHome::files(home.configFolder()), configBefore);
    UserHome::expectSameFiles(UserHome::files(home.dataFolder()), dataBefore);
    EXPECT_EQ(filesIn(home.runtimeFolder()), QStringList());
    EXPECT_EQ(UserHome::files(QFileInfo(clip).path()).value("film.avi"), sourceBefore);
}

// Two runs making the same output would share its working folder and its log: the second is
// refused while the first runs, and touches nothing of it.
TEST_F(ConcurrentRuns, ASecondRunMakingTheSameOutputIsRefusedAndLeavesTheFirstAlone) {
    ASSERT_FALSE(clip.isEmpty());
    const QByteArray sourceBefore = UserHome::files(QFileInfo(clip).path()).value("film.avi");
    ASSERT_TRUE(QDir().mkpath(home.path("out")));
    const QString output = home.path("out/film_new.avi");
    const QString log = home.path("out/film_new_Ombrel.log");
    FollowedRun first(home, {clip, "--size", "1", "--output", output, "--delete-temp", "--yes"});

    // The log is written once the first run holds the working folder.
    QElapsedTimer timer;
    timer.start();
    while (first.poll() && !QFileInfo::exists(log) && timer.elapsed() < 120000) {
        pause();
    }
    ASSERT_TRUE(first.poll()) << "the first run ended before the second could start: "
                              << first.text().toStdString();
    const QMap<QString, QByteArray> workingFilesBefore =
        UserHome::files(home.path("out/film_new.avi_Ombrel_temp"));

    FollowedRun second(home, {clip, "--size", "2", "--output", output, "--yes"});
    while (second.poll() && timer.elapsed() < 240000) {
        pause();
    }
    EXPECT_FALSE(second.endedWell());
    EXPECT_TRUE(second.text().contains("Another run of Ombrel is making " + output + " right now"))
        << second.text().toStdString();
    EXPECT_FALSE(second.text().contains(": done")) << second.text().toStdString();
    ASSERT_TRUE(first.poll()) << "the first run ended before the second was refused: "
                              << first.text().toStdString();
    // Whatever the second run saw of the working folder, it left there: nothing it had was
    // deleted.
    const QMap<QString, QByteArray> workingFilesAfter =
        UserHome::files(home.path("out/film_new.avi_Ombrel_temp"));
    for (const QString& name : workingFilesBefore.keys()) {
        EXPECT_TRUE(workingFilesAfter.contains(name)) << name.toStdString();
    }

    while (first.poll() && timer.elapsed() < 600000) {
        pause();
    }
    ASSERT_TRUE(first.endedWell()) << first.text().toStdString();
    expectXvidOfClip(output, 1, kClipFrames);
    EXPECT_EQ(UserHome::entries(home.path("out")),
              (QStringList{"film_new.avi", "film_new_Ombrel.log"}));
    const QByteArray logText = UserHome::files(home.path("out")).value("film_new_Ombrel.log");
    EXPECT_TRUE(logText.contains("New AVI file created successfully.")) << logText.toStdString();
    EXPECT_EQ(logText.count("Total working time"), 1) << logText.toStdString();
    EXPECT_EQ(UserHome::files(QFileInfo(clip).path()).value("film.avi"), sourceBefore);
}

TEST_F(ConcurrentRuns, ACommandLineRunBesideTheWindowsQueueLeavesTheWindowsFilesAlone) {
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(QDir().mkpath(home.path("window")));
    ASSERT_TRUE(QDir().mkpath(home.path("cli")));
    const QString windowOutput = home.path("window/film_new.avi");
    const QString cliOutput = home.path("cli/film_new.avi");
    // Between half and twice the source's size, where the window asks nothing.
    const int windowMegabytes = int(QFileInfo(clip).size() * 0.75 / (1 << 20)) + 1;

    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    window.openHandedOver({clip});
    window.context().setOutputPath(windowOutput);
    window.findChild<QComboBox*>(controls::targetSizeList)
        ->setCurrentText(QString::number(windowMegabytes));
    window.findChild<QPushButton*>(controls::addToQueueButton)->click();
    ASSERT_EQ(window.context().queue().jobCount(), 1);
    const QStringList windowJobs = UserHome::entries(home.jobsFolder());
    ASSERT_EQ(windowJobs, QStringList{"film_new.job"});

    // The command line first, as it takes longer to get its job going.
    FollowedRun cli(home, {clip, "--size", "1", "--output", cliOutput, "--crop", "8,0,8,0", "--mp3",
                           "CBR:96", "--delete-temp", "--yes"});
    window.findChild<QPushButton*>(controls::startButton)->click();

    bool bothRanTogether = false;
    bool cliGoing = true;
    bool windowGoing = true;
    QElapsedTimer timer;
    timer.start();
    while ((cliGoing || windowGoing) && timer.elapsed() < 600000) {
        pause();
        cliGoing = cli.poll();
        windowGoing = window.context().jobInProgress();
        bothRanTogether |= cliGoing && windowGoing && cli.jobRunning();
    }
    ASSERT_TRUE(cli.endedWell()) << cli.text().toStdString();
    ASSERT_FALSE(window.context().jobInProgress());
    EXPECT_TRUE(bothRanTogether) << cli.text().toStdString();
    EXPECT_EQ(window.context().queue().statusAt(0), JobStatus::Done);

    expectXvidOfClip(windowOutput, windowMegabytes, kClipFrames);
    expectXvidOfClip(cliOutput, 1, kClipFrames);
    const QJsonArray cliStreams = UserHome::probe(cliOutput).value("streams").toArray();
    ASSERT_EQ(cliStreams.size(), 2);
    EXPECT_EQ(cliStreams[0].toObject().value("width").toInt(), 304);
    EXPECT_EQ(cliStreams[1].toObject().value("codec_name").toString(), "mp3");
    EXPECT_EQ(UserHome::entries(home.path("cli")),
              (QStringList{"film_new.avi", "film_new_Ombrel.log"}));
    // The window keeps its working folder, as "Delete temporary files" is off.
    EXPECT_EQ(UserHome::entries(home.path("window")),
              (QStringList{"film_new.avi", "film_new.avi_Ombrel_temp", "film_new_Ombrel.log"}));

    // Neither the user's settings nor the Jobs folder nor
    // the runtime folder holds a trace of the command line's job.
    EXPECT_EQ(UserHome::entries(home.jobsFolder()), windowJobs);
    const QByteArray cliFolder = home.path("cli").toUtf8();
    EXPECT_FALSE(everything(home.configFolder()).contains(cliFolder));
    EXPECT_FALSE(everything(home.dataFolder()).contains(cliFolder));
    EXPECT_TRUE(everything(home.configFolder()).contains(home.path("window").toUtf8()));
    EXPECT_EQ(filesIn(home.runtimeFolder()), QStringList());
}

} // namespace
} // namespace ombrel::test
