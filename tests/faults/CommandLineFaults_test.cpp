#include "cli/UserHome.h"
#include "faults/FaultBench.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QThread>

namespace ombrel::faults {
namespace {

using ombrel::test::UserHome;

// ombrel-cli as a user runs it, on two films of the user's folder, and what a fault leaves there.
class CommandLineFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new QTemporaryDir;
        filmA = makeFilm(QStringLiteral("a.avi"), 6, QStringLiteral("320x240"));
        filmB = makeFilm(QStringLiteral("b.avi"), 2, QStringLiteral("160x120"));
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }
    static QString makeFilm(const QString& name, int seconds, const QString& size) {
        const QString path = clips->filePath(name);
        const QString duration = QString::number(seconds);
        EXPECT_EQ(QProcess::execute(
                      QStringLiteral("ffmpeg"),
                      {"-nostdin",
                       "-v",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       QStringLiteral("testsrc2=size=%1:rate=25:duration=%2,noise=alls=30:allf=t")
                           .arg(size, duration),
                       "-f",
                       "lavfi",
                       "-i",
                       QStringLiteral("sine=sample_rate=44100:duration=%1").arg(duration),
                       "-c:v",
                       "mpeg4",
                       "-q:v",
                       "2",
                       "-c:a",
                       "libmp3lame",
                       "-b:a",
                       "128k",
                       path}),
                  0);
        return path;
    }

    CommandLineFaults() {
        QDir().mkpath(films());
        EXPECT_TRUE(QFile::copy(filmA, films() + QStringLiteral("/a.avi")));
        EXPECT_TRUE(QFile::copy(filmB, films() + QStringLiteral("/b.avi")));
    }

    QString films() const { return home.path(QStringLiteral("films")); }
    QString film(const QString& name) const { return films() + u'/' + name; }

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run encode(const QStringList& sources) {
        QProcess cli;
        home.start(cli, QStringList{QStringLiteral("encode")} + sources +
                            QStringList{"--size", "1", "--yes"});
        Run run;
        if (!cli.waitForFinished(240000) || cli.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "ombrel-cli did not end normally";
            cli.kill();
            cli.waitForFinished();
            return run;
        }
        run.exitCode = cli.exitCode();
        run.out = QString::fromUtf8(cli.readAllStandardOutput());
        run.err = QString::fromUtf8(cli.readAllStandardError());
        return run;
    }

    // A new file that plays: XviD video with every frame of the film.
    static void expectWholeFilm(const QString& output, int frames) {
        const QJsonArray streams =
            UserHome::probe(output).value(QStringLiteral("streams")).toArray();
        ASSERT_EQ(streams.size(), 2) << output.toStdString();
        const QJsonObject video = streams.at(0).toObject();
        EXPECT_EQ(video.value(QStringLiteral("codec_tag_string")).toString(),
                  QStringLiteral("XVID"));
        EXPECT_EQ(video.value(QStringLiteral("nb_read_frames")).toString(),
                  QString::number(frames));
    }

    static QTemporaryDir* clips;
    static QString filmA;
    static QString filmB;
    UserHome home;
};

QTemporaryDir* CommandLineFaults::clips = nullptr;
QString CommandLineFaults::filmA;
QString CommandLineFaults::filmB;

// ombrel-cli killed while the runner works on a job list of the first film: its programs end
// with it, the film is untouched, no new file that looks finished is left, and the next run
// makes the new file.
struct KillPoint {
    const char* name;
    const char* jobList;
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << point.name;
}

class CommandLineKilled : public CommandLineFaults,
                          public ::testing::WithParamInterface<KillPoint> {};

const KillPoint killPoints[] = {
    {"DuringVideoExtraction", "demux_video.jobs"},
    {"DuringFirstPass", "1pass.jobs"},
    {"DuringSecondPass", "2pass.jobs"},
    {"DuringMuxing", "mux.jobs"},
};

TEST_P(CommandLineKilled, LeavesTheFilmAndNoFinishedLookingFileAndRunsAgain) {
    const QByteArray original = readAll(film(QStringLiteral("a.avi")));
    const QString runnerList =
        film(QStringLiteral("a_new.avi_Ombrel_temp/")) + QString::fromUtf8(GetParam().jobList);
    QProcess cli;
    home.start(cli, {"encode", film(QStringLiteral("a.avi")), film(QStringLiteral("b.avi")),
                     "--size", "1", "--yes"});
    ASSERT_TRUE(cli.waitForStarted());
    const auto runnerRuns = [&] {
        const QStringList running = processesUnder(home.path(QString()));
        return std::any_of(running.begin(), running.end(), [&](const QString& command) {
            return command.contains(QStringLiteral("/s") + runnerList);
        });
    };
    // The job list is written right before the runner starts: from then on, the stage runs.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(runnerList) && cli.state() == QProcess::Running &&
           waited.elapsed() < 120000) {
        cli.waitForFinished(5);
    }
    ASSERT_TRUE(QFileInfo::exists(runnerList))
        << "the job never came to " << runnerList.toStdString()
        << QString::fromUtf8(cli.readAll()).toStdString();
    // Most often the runner is caught at work; a short stage may be over first.
    waited.restart();
    while (!runnerRuns() && cli.state() == QProcess::Running && waited.elapsed() < 2000) {
        cli.waitForFinished(1);
    }
    ASSERT_EQ(cli.state(), QProcess::Running);
    ::kill(pid_t(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(60000));

    QElapsedTimer ending;
    ending.start();
    while (!processesUnder(home.path(QString())).isEmpty() && ending.elapsed() < 30000) {
        QThread::msleep(20);
    }
    EXPECT_EQ(processesUnder(home.path(QString())), QStringList());
    EXPECT_EQ(readAll(film(QStringLiteral("a.avi"))), original);
    // The working folder and the log may stay; a new file, or a hidden one beside it, may not.
    QStringList left = UserHome::entries(films());
    left.removeAll(QStringLiteral("a_new.avi_Ombrel_temp"));
    left.removeAll(QStringLiteral("a_new_Ombrel.log"));
    EXPECT_EQ(left, (QStringList{"a.avi", "b.avi"}));

    const Run again = encode({film(QStringLiteral("a.avi"))});
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("a_new: done"))) << again.out.toStdString();
    expectWholeFilm(film(QStringLiteral("a_new.avi")), 150);
    EXPECT_EQ(readAll(film(QStringLiteral("a.avi"))), original);
    // The killed run's private settings and job files went with the next run.
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(, CommandLineKilled, ::testing::ValuesIn(killPoints),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's settings file damaged in the ways a reader meets: a run takes a copy of it, reads
// the copy as empty, runs the jobs on the defaults and leaves the user's file exactly as it was.
struct DamagedSettings {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const DamagedSettings& settings, std::ostream* out) {
    *out << settings.name;
}

class DamagedSettingsFile : public CommandLineFaults,
                            public ::testing::WithParamInterface<DamagedSettings> {};

const DamagedSettings damagedSettings[] = {
    {"BinaryJunk",
     [] {
         QRandomGenerator random(7);
         QByteArray junk(2048, '\0');
         for (char& byte : junk) {
             byte = char(random.bounded(256));
         }
         return junk;
     }},
    {"CutInsideAValue",
     [] {
         return QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n\"Initial Save dir");
     }},
    {"ValueOfNoKnownType",
     [] {
         return QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Ombrel]\r\n\"Language\"=qword:zz\r\n");
     }},
};

TEST_P(DamagedSettingsFile, TheJobsRunAndTheUsersFileStaysAsItWas) {
    const QByteArray damaged = GetParam().bytes();
    QDir().mkpath(QFileInfo(home.registryFile()).path());
    QFile file(home.registryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    const Run run = encode({film(QStringLiteral("a.avi")), film(QStringLiteral("b.avi"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 of 2 jobs done"))) << run.out.toStdString();
    expectWholeFilm(film(QStringLiteral("b_new.avi")), 50);

    EXPECT_EQ(readAll(home.registryFile()), damaged);
    EXPECT_EQ(UserHome::entries(QFileInfo(home.registryFile()).path()),
              QStringList{QStringLiteral("HKEY_CURRENT_USER.reg")});
}

INSTANTIATE_TEST_SUITE_P(, DamagedSettingsFile, ::testing::ValuesIn(damagedSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing can be written in the application data folder: a run keeps its job files in a
// private folder of its own, so the jobs run all the same and the folder stays as it was.
TEST_F(CommandLineFaults, AReadOnlyApplicationDataFolderDoesNotStopTheJobs) {
    const QString data = home.dataFolder() + QStringLiteral("/Ombrel");
    ReadOnlyFolder folder(data);
    ASSERT_TRUE(folder.refusesWrites());

    const Run run = encode({film(QStringLiteral("a.avi")), film(QStringLiteral("b.avi"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 of 2 jobs done"))) << run.out.toStdString();
    expectWholeFilm(film(QStringLiteral("a_new.avi")), 150);
    EXPECT_EQ(UserHome::entries(data), QStringList());
}

} // namespace
} // namespace ombrel::faults
