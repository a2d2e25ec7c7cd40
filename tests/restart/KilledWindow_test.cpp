// The main window killed while an XviD pass of its job runs, and started again on the same home:
// the source stays as it was, no file that looks finished is left at the output, the job's programs
// end with the window, nothing is written outside the job's folders and the program's own, the real
// program starts again as the one instance, and the job, composed again, runs to "done".

#include "cli/UserHome.h"
#include "restart/RunningPrograms.h"
#include "source/TestClips.h"
#include "support/TreeChanges.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <functional>

namespace ombrel::test {
namespace {

constexpr int kClipSeconds = 4;
constexpr int kClipFrames = kClipSeconds * 25;
// How often the runner writes a progress line while it works.
constexpr int kRunnerProgressIntervalMs = 500;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls `done` every 20 ms until it holds or `limitMs` has passed; whether it holds.
bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= limitMs) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// The file the runner writes, under a hidden name of its own, until `target` is whole.
QString unfinishedFileOf(const QString& target, pid_t runner) {
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial-") +
           QString::number(runner);
}

// What changed between two pictures of a folder tree, leaving out what lies under the `allowed`
// folders (relative, ending in "/") and the folders above them.
QStringList changesBesides(const QMap<QString, QByteArray>& before,
                           const QMap<QString, QByteArray>& after, const QStringList& allowed) {
    const auto isAllowed = [&](const QString& path) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const QString& folder) {
            return path.startsWith(folder) || (path.endsWith(u'/') && folder.startsWith(path));
        });
    };
    return treeChanges(before, after, isAllowed);
}

QStringList linesStartingWith(const QStringList& lines, const QString& start) {
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            found << line;
        }
    }
    return found;
}

// Where the window is killed: the pass whose job list the runner runs, and the line the window
// logs once it counts that pass as running.
struct KilledJob {
    const char* name;
    bool withSound;
    const char* passJobList;
    const char* passLogLine;
};

void PrintTo(const KilledJob& job, std::ostream* out) {
    *out << job.name;
}

// A home of the test's own with a film in it, and the window as a process of its own.
class WindowRestart : public testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        const QStringList video{"-c:v", "mpeg4", "-q:v", "3"};
        soundClip = clips->generate(QStringLiteral("sound.avi"),
                                    noisyPicture(kClipSeconds, 25) + sineTone(kClipSeconds) +
                                        video + QStringList{"-c:a", "libmp3lame", "-b:a", "128k"});
        silentClip =
            clips->generate(QStringLiteral("silent.avi"), noisyPicture(kClipSeconds, 25) + video);
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    QProcessEnvironment userEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("OMBREL_PROGRAM_DIR"),
                           QStringLiteral(OMBREL_PROGRAM_DIR));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // The window running the job on `source`, as a process of its own.
    void startWindow(QProcess& window) const {
        window.setProcessEnvironment(userEnvironment());
        window.setWorkingDirectory(home.path(QString()));
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(QStringLiteral(WINDOW_JOB_DRIVER), {source, output, megabytes});
    }

    static QStringList outputLines(QProcess& process) {
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The job's programs and the window's: every command line names something in the home.
    QList<RunningProgram> programsOfTheHome() const { return programsNaming(home.path(QString())); }

    static inline ClipFolder* clips = nullptr;
    static inline QString soundClip;
    static inline QString silentClip;

    // The film made from `clip`, and the target size for it.
    void putFilm(const QString& clip) {
        ASSERT_FALSE(clip.isEmpty());
        ASSERT_TRUE(QDir().mkpath(films));
        ASSERT_TRUE(QFile::copy(clip, source));
        original = fileBytes(source);
        // Between half and twice the source's size, where the window asks nothing.
        megabytes = QString::number(int(QFileInfo(clip).size() * 0.75 / (1 << 20)) + 1);
    }

    // The job composed in a window started anew and run: it ends done with the whole film at
    // the size asked, after a queue that showed nothing at start.
    void expectTheJobRunsToDone(bool withSound) {
        QProcess again;
        startWindow(again);
        ASSERT_TRUE(again.waitForFinished(300000));
        const QStringList rerun = outputLines(again);
        const std::string told = rerun.join(u'\n').toStdString();
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(again.exitCode(), 0) << told;
        EXPECT_TRUE(rerun.contains(QStringLiteral("instance first"))) << told;
        // Its queue starts empty: nothing of a run before is shown, least of all as done.
        EXPECT_TRUE(rerun.contains(QStringLiteral("queue 0"))) << told;
        EXPECT_EQ(linesStartingWith(rerun, QStringLiteral("row ")), QStringList()) << told;
        EXPECT_EQ(linesStartingWith(rerun, QStringLiteral("asked ")), QStringList()) << told;
        EXPECT_EQ(linesStartingWith(rerun, QStringLiteral("status ")),
                  (QStringList{"status waiting...", "status running...", "status done"}))
            << told;
        EXPECT_TRUE(rerun.contains(QStringLiteral("ended done"))) << told;

        const QJsonArray streams =
            UserHome::probe(output).value(QStringLiteral("streams")).toArray();
        ASSERT_EQ(streams.size(), withSound ? 2 : 1) << output.toStdString();
        EXPECT_EQ(streams[0].toObject().value(QStringLiteral("codec_tag_string")).toString(),
                  QStringLiteral("XVID"));
        EXPECT_EQ(streams[0].toObject().value(QStringLiteral("nb_read_frames")).toString(),
                  QString::number(kClipFrames));
        if (withSound) {
            EXPECT_EQ(streams[1].toObject().value(QStringLiteral("codec_name")).toString(),
                      QStringLiteral("mp3"));
        }
        const double wanted = megabytes.toDouble();
        EXPECT_NEAR(double(QFileInfo(output).size()) / (1 << 20), wanted, wanted * 0.05);
        EXPECT_EQ(fileBytes(source), original);
        EXPECT_EQ(UserHome::entries(films),
                  (QStringList{"film.avi", "film_new.avi", "film_new.avi_Ombrel_temp",
                               "film_new_Ombrel.log"}));
        const bool nothingLeft = waitFor([&] { return programsOfTheHome().isEmpty(); }, 60000);
        EXPECT_TRUE(nothingLeft) << describe(programsOfTheHome()).toStdString();
    }

    UserHome home;
    QString films = home.path(QStringLiteral("films"));
    QString source = films + QStringLiteral("/film.avi");
    QString output = films + QStringLiteral("/film_new.avi");
    QString workingFolder = output + QStringLiteral("_Ombrel_temp");
    QString jobLog = films + QStringLiteral("/film_new_Ombrel.log");
    QString megabytes;
    QByteArray original;
};

class KilledWindow : public WindowRestart, public testing::WithParamInterface<KilledJob> {};

TEST_P(KilledWindow, LeavesTheSourceAndNoFinishedLookingOutputAndTheJobRunsAgain) {
    ASSERT_NO_FATAL_FAILURE(putFilm(GetParam().withSound ? soundClip : silentClip));
    const QMap<QString, QByteArray> before = UserHome::files(home.path(QString()));

    // --- The window runs the job; it is killed while the pass writes. ---
    QProcess window;
    startWindow(window);
    ASSERT_TRUE(window.waitForStarted());
    // With sound the passes write the picture into the working folder, without it the output
    // itself; either way under the runner's hidden name until the pass is whole.
    const QString passTarget =
        GetParam().withSound ? workingFolder + QStringLiteral("/picture.avi") : output;
    const QString passList = workingFolder + u'/' + QString::fromUtf8(GetParam().passJobList);
    pid_t runner = 0;
    const bool passWrites = waitFor(
        [&] {
            const QList<RunningProgram> running = programsNaming(passList);
            runner = running.isEmpty() ? 0 : running.first().pid;
            // A window that ended first ends the wait: the pass will not come.
            return (runner > 0 && QFileInfo::exists(unfinishedFileOf(passTarget, runner))) ||
                   window.waitForFinished(0);
        },
        120000);
    ASSERT_TRUE(passWrites && window.state() == QProcess::Running)
        << "the pass never came: " << outputLines(window).join(u'\n').toStdString();
    // The pass is held where it is, so that the window surely dies while it runs. The window
    // counts the pass as running once it has logged it; the runner is held past the time of its
    // next progress line, which it then writes to a window that is gone. The end of the window
    // lets the runner go on: the kernel wakes a stopped process whose parent is gone.
    ASSERT_EQ(::kill(runner, SIGSTOP), 0);
    QElapsedTimer held;
    held.start();
    ASSERT_TRUE(waitFor([&] { return processState(runner) == 'T'; }, 30000));
    ASSERT_TRUE(QFileInfo::exists(unfinishedFileOf(passTarget, runner)))
        << "the pass was over before it could be held";
    const bool passLogged = waitFor(
        [&] {
            return fileBytes(jobLog).contains(GetParam().passLogLine) &&
                   held.elapsed() > kRunnerProgressIntervalMs * 2;
        },
        60000);
    EXPECT_TRUE(passLogged) << fileBytes(jobLog).toStdString();
    ASSERT_EQ(::kill(pid_t(window.processId()), SIGKILL), 0);
    ASSERT_TRUE(window.waitForFinished(60000));
    // Should the kernel not have woken it, the held runner is let go here.
    const QList<RunningProgram> stillHeld = programsNaming(passList);
    if (!stillHeld.isEmpty() && stillHeld.first().pid == runner && stillHeld.first().state == 'T') {
        ::kill(runner, SIGCONT);
    }
    const QStringList killedRun = outputLines(window);
    EXPECT_TRUE(killedRun.contains(QStringLiteral("status running...")))
        << killedRun.join(u'\n').toStdString();

    const bool programsEnded = waitFor([&] { return programsOfTheHome().isEmpty(); }, 60000);
    EXPECT_TRUE(programsEnded) << describe(programsOfTheHome()).toStdString();
    EXPECT_EQ(fileBytes(source), original);
    // The log tells how far the job came, and no more.
    EXPECT_FALSE(fileBytes(jobLog).contains("New AVI file created successfully."));
    // The working folder and the log stay; no new file, and no hidden one beside the output.
    EXPECT_EQ(UserHome::entries(films),
              (QStringList{"film.avi", "film_new.avi_Ombrel_temp", "film_new_Ombrel.log"}));
    const QStringList unfinished =
        QDir(workingFolder).entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(unfinished, QStringList());
    EXPECT_EQ(changesBesides(before, UserHome::files(home.path(QString())),
                             {"films/film_new.avi_Ombrel_temp/", "films/film_new_Ombrel.log",
                              "config/Ombrel/", "data/Ombrel/", "runtime/"}),
              QStringList());
    // VirtualDubMod's preference block, made for the run where the user had none, went again
    // once the runner had read it.
    EXPECT_FALSE(fileBytes(home.registryFile()).contains("VDubMod prefs"));

    // --- The real program starts again on the same home. ---
    QProcess restarted;
    QProcessEnvironment benchEnvironment = userEnvironment();
    benchEnvironment.insert(QStringLiteral("OMBREL_BENCH"), QStringLiteral("1"));
    benchEnvironment.insert(QStringLiteral("OMBREL_BENCH_QUIT_AFTER_MS"), QStringLiteral("500"));
    restarted.setProcessEnvironment(benchEnvironment);
    restarted.setWorkingDirectory(home.path(QString()));
    restarted.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    restarted.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel"), {source});
    ASSERT_TRUE(restarted.waitForFinished(120000));
    const QStringList restart = outputLines(restarted);
    EXPECT_EQ(restarted.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restarted.exitCode(), 0);
    // It is the one instance again (a start that handed its paths over shows no window), and
    // it shows the source.
    EXPECT_EQ(linesStartingWith(restart, QStringLiteral("shown ")).size(), 1)
        << restart.join(u'\n').toStdString();
    EXPECT_TRUE(restart.contains(QStringLiteral("source ") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(source, "/"))))
        << restart.join(u'\n').toStdString();
    // The killed run's job files went with the start.
    EXPECT_FALSE(QFileInfo::exists(home.jobsFolder()));
    EXPECT_EQ(fileBytes(source), original);

    // --- The job composed again in the window and started: it ends done. ---
    expectTheJobRunsToDone(GetParam().withSound);
}

INSTANTIATE_TEST_SUITE_P(
    , KilledWindow,
    testing::Values(
        KilledJob{"FirstPassWithSound", true, "1pass.jobs", "Running first pass..."},
        KilledJob{"FirstPassWithoutSound", false, "1pass.jobs", "Running first pass..."},
        KilledJob{"SecondPassWithSound", true, "2pass.jobs", "Running second pass..."},
        KilledJob{"SecondPassWithoutSound", false, "2pass.jobs", "Running second pass..."}),
    [](const auto& info) { return std::string(info.param.name); });

// A run ended together with its runner (a power cut, the whole session killed) leaves the
// runner's unfinished file beside the output, hidden, where no program of that run can remove
// it any more: the next run of the job does, and makes the output.
TEST_F(WindowRestart, TheNextRunRemovesTheUnfinishedFileAnEndedRunLeftBesideTheOutput) {
    ASSERT_NO_FATAL_FAILURE(putFilm(silentClip));
    // The number of a process that has ended stands for the runner of that run.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const pid_t endedRunner = pid_t(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    QFile leftOver(unfinishedFileOf(output, endedRunner));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write(QByteArray(64 * 1024, 'x'));
    leftOver.close();

    expectTheJobRunsToDone(false);
    EXPECT_FALSE(leftOver.exists());
}

} // namespace
} // namespace ombrel::test
