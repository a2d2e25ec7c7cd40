#include "cli/UserHome.h"
#include "faults/FaultBench.h"

#include <QElapsedTimer>
#include <QThread>

namespace ombrel::faults {
namespace {

using ombrel::test::UserHome;

// Where the disk fills: `when` is the end of an argument of the run it hits (a file of the
// working folder); that run meets a file system with `leftFree` bytes free.
struct FullDisk {
    const char* name;
    const char* when;
    qint64 leftFree;
    // The file the run was making, which must not be left, finished-looking or cut.
    const char* unfinished;
    // What the program itself says of the full disk, on its standard error.
    const char* programSays;
    // The first job's log has a message line that is exactly this...
    const char* stageLine;
    // ...and, when not empty, one that holds this.
    const char* reasonLine;
};

void PrintTo(const FullDisk& disk, std::ostream* out) {
    *out << disk.name;
}

constexpr const char* noSpace = "No space left on device";

// Each stage the disk can fill in. What a stage writes and then gives back when it fails leaves
// room for the log; a sound stage that fails lets the job go on until the full disk stops a pass.
// The runner's error window is watched only after the first pass and the muxing start, so only
// those logs can carry its words.
const FullDisk fullDisks[] = {
    {"DuringVideoExtraction", "/demux_video.jobs", 32768, "video.avi", noSpace,
     "Saving video stream failed :( .", ""},
    {"DuringAudioExtraction", "/demux_audio.jobs", 32768, "audio0.ac3", noSpace,
     "Audio demuxing failed :( .", ""},
    {"DuringAc3Preparation", "/audio0.ac3", 32768, "audio0.wav", noSpace,
     "Audio conversion failed :(", ""},
    {"DuringAudioConversion", "/sound0.mp3", 32768, "sound0.mp3", "Error writing mp3 output",
     "Audio conversion failed :(",
     "lame ended with exit code 1: the MP3 file it left is incomplete."},
    // The first pass writes little: a page for the statistics, a few for the placeholder frames.
    {"DuringFirstPass", "/1pass.jobs", 8192, "picture.avi", noSpace, "First pass failed :( .",
     noSpace},
    {"DuringSecondPass", "/2pass.jobs", 32768, "picture.avi", noSpace, "Second pass failed :( .",
     ""},
    {"DuringMuxing", "/mux.jobs", 32768, "a_new.avi", noSpace, "Muxing failed :( .", noSpace},
};

// ombrel-cli re-encodes a film of the user's into a folder on a small file system of its own (a
// tmpfs in a mount namespace, gone when the run is over), whose free space runs out in one run of
// the job's programs: write() fails there with ENOSPC, which the programs must notice.
class DiskFull : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new QTemporaryDir;
        // AC3 sound converted to MP3, so that the job passes through every program.
        film = clips->filePath(QStringLiteral("a.avi"));
        EXPECT_EQ(QProcess::execute(
                      QStringLiteral("ffmpeg"),
                      {"-nostdin", "-v",
                       "error",    "-y",
                       "-f",       "lavfi",
                       "-i",       "testsrc2=size=320x240:rate=25:duration=4,noise=alls=20:allf=t",
                       "-f",       "lavfi",
                       "-i",       "sine=sample_rate=48000:duration=4",
                       "-c:v",     "mpeg4",
                       "-q:v",     "2",
                       "-c:a",     "ac3",
                       "-b:a",     "192k",
                       "-ac",      "2",
                       film}),
                  0);
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    DiskFull() {
        for (const QString& folder : {films(), outputFolder(), reportFolder()}) {
            QDir().mkpath(folder);
        }
        EXPECT_TRUE(QFile::copy(film, source()));
        makeProgramFolder();
    }

    QString films() const { return home.path(QStringLiteral("films")); }
    QString source() const { return films() + QStringLiteral("/a.avi"); }
    // The small file system's mount point: the output, its log and its working folder.
    QString outputFolder() const { return home.path(QStringLiteral("out")); }
    QString workingFolder() const {
        return outputFolder() + QStringLiteral("/a_new.avi_Ombrel_temp");
    }
    // What the run leaves for the test outside the small file system.
    QString reportFolder() const { return home.path(QStringLiteral("report")); }
    QString report(const char* name) const {
        return reportFolder() + u'/' + QString::fromUtf8(name);
    }
    QString programFolder() const { return home.path(QStringLiteral("program")); }

    // The program folder as it is built, with the runner, azid and lame behind inject-fault.
    void makeProgramFolder() {
        const QString real = QStringLiteral(OMBREL_PROGRAM_DIR);
        const QString injectFault = QStringLiteral(OMBREL_SOURCE_DIR "/tests/faults/inject-fault");
        QDir().mkpath(programFolder());
        const QStringList wrapped{QStringLiteral("VirtualDubMod"), QStringLiteral("Azid"),
                                  QStringLiteral("Lame")};
        for (const QString& entry :
             QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (!wrapped.contains(entry)) {
                ASSERT_TRUE(QFile::link(real + u'/' + entry, programFolder() + u'/' + entry));
            }
        }
        for (const QString& folder : wrapped) {
            QDir().mkpath(programFolder() + u'/' + folder);
        }
        ASSERT_TRUE(QFile::link(QStringLiteral(FAULT_RUNNER_FRONT),
                                programFolder() + QStringLiteral("/VirtualDubMod/VirtualDubMod")));
        for (const QString& tool : {QStringLiteral("Azid/azid"), QStringLiteral("Lame/lame")}) {
            QFile wrapper(programFolder() + u'/' + tool);
            ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
            wrapper.write(QStringLiteral("#!/bin/sh\nexec \"%1\" \"%2/%3\" \"$@\"\n")
                              .arg(injectFault, real, tool)
                              .toUtf8());
            wrapper.close();
            ASSERT_TRUE(
                wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    struct Run {
        bool mounted = false;
        int exitCode = -1;
        QString out;
        QString err;
        QString unshareErr;
        QStringList listing; // of the output folder, hidden entries too
        QByteArray log;      // the job's log, empty when there was none
    };

    // Runs `ombrel-cli encode` on the film in a mount namespace where the output folder is a small
    // tmpfs, with the disk filled in the run whose arguments end in `when`.
    Run encode(const FullDisk& disk) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("OMBREL_PROGRAM_DIR"), programFolder());
        environment.insert(QStringLiteral("FAULT_WHEN"),
                           workingFolder() + QString::fromUtf8(disk.when));
        environment.insert(QStringLiteral("FAULT_ACTION"), QStringLiteral("fill"));
        environment.insert(QStringLiteral("FAULT_FILE"),
                           outputFolder() + QStringLiteral("/filler"));
        environment.insert(QStringLiteral("FAULT_ARG"), QString::number(disk.leftFree));
        environment.insert(QStringLiteral("FAULT_OTHER"), report("program.err"));
        environment.insert(QStringLiteral("FAULT_MARK"), report("filled"));
        // Everything the test looks at is read before the namespace, and its tmpfs, go away.
        const QString script = QStringLiteral(R"(out=$1 report=$2
shift 2
mount -t tmpfs -o size=32m ombrel-disk-full "$out" || exit 97
: >"$report/mounted"
"$@" >"$report/cli.out" 2>"$report/cli.err"
echo $? >"$report/cli.status"
(cd "$out" && find . -mindepth 1 -printf '%P\n') >"$report/listing"
if [ -e "$out/a_new_Ombrel.log" ]; then cp "$out/a_new_Ombrel.log" "$report/log"; fi
)");
        QProcess namespaced;
        namespaced.setProcessEnvironment(environment);
        namespaced.setWorkingDirectory(home.path(QString()));
        namespaced.start(QStringLiteral("unshare"),
                         QStringList{"--user", "--map-root-user", "--mount", "sh", "-c", script,
                                     "sh", outputFolder(), reportFolder(),
                                     QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"), "encode",
                                     source(), "--output",
                                     outputFolder() + QStringLiteral("/a_new.avi"), "--size", "1",
                                     "--mp3", "CBR:96", "--yes"});
        Run run;
        if (!namespaced.waitForStarted()) {
            run.unshareErr = namespaced.errorString();
            return run;
        }
        if (!namespaced.waitForFinished(240000)) {
            ADD_FAILURE() << "the run did not end";
            namespaced.kill();
            namespaced.waitForFinished();
            return run;
        }
        run.unshareErr = QString::fromUtf8(namespaced.readAllStandardError());
        run.mounted = QFileInfo::exists(report("mounted"));
        run.exitCode = QString::fromUtf8(readAll(report("cli.status"))).trimmed().toInt();
        run.out = QString::fromUtf8(readAll(report("cli.out")));
        run.err = QString::fromUtf8(readAll(report("cli.err")));
        run.listing =
            QString::fromUtf8(readAll(report("listing"))).split(u'\n', Qt::SkipEmptyParts);
        run.listing.sort();
        run.log = readAll(report("log"));
        return run;
    }

    // The text of each message line of a log.
    static QStringList messagesOf(const QByteArray& log) {
        QStringList messages;
        for (const QString& line : QString::fromUtf8(log).split(QStringLiteral("\r\n"))) {
            const qsizetype mark = line.indexOf(QStringLiteral("**  "));
            if (line.startsWith(QStringLiteral("**")) && mark > 0) {
                messages << line.mid(mark + 4);
            }
        }
        return messages;
    }

    QStringList processesLeft() const {
        QElapsedTimer waited;
        waited.start();
        while (!processesUnder(home.path(QString())).isEmpty() && waited.elapsed() < 30000) {
            QThread::msleep(20);
        }
        return processesUnder(home.path(QString()));
    }

    static QTemporaryDir* clips;
    static QString film;
    UserHome home;
};

QTemporaryDir* DiskFull::clips = nullptr;
QString DiskFull::film;

class DiskFullInEachStage : public DiskFull, public ::testing::WithParamInterface<FullDisk> {};

// The job ends "failed" and says why; nothing it leaves looks finished or is cut short, no
// unfinished file hides beside the output or in the working folder, the film is untouched and
// no program is left running.
TEST_P(DiskFullInEachStage, FailsTheJobAndLeavesNoCutFile) {
    const FullDisk& disk = GetParam();
    const QByteArray original = readAll(source());
    const Run run = encode(disk);
    if (!run.mounted) {
        GTEST_SKIP() << "no mount namespace with a tmpfs of its own here: "
                     << run.unshareErr.toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(report("filled")))
        << "the disk was not filled: the run never came\n"
        << run.out.toStdString() << run.err.toStdString();

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("a_new: failed"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("a_new: done"))) << run.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readAll(report("program.err")))
                    .contains(QString::fromUtf8(disk.programSays)))
        << readAll(report("program.err")).toStdString();

    const QStringList messages = messagesOf(run.log);
    EXPECT_TRUE(messages.contains(QString::fromUtf8(disk.stageLine)))
        << messages.join(u'\n').toStdString();
    if (*disk.reasonLine) {
        const QString reason = QString::fromUtf8(disk.reasonLine);
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& line) {
            return line.contains(reason);
        })) << messages.join(u'\n').toStdString();
    }
    EXPECT_FALSE(messages.contains(QStringLiteral("New AVI file created successfully.")));

    // Beside the filler only the log and the working folder, which holds what the stages before
    // made, complete, and no hidden file anywhere.
    const QString workingName = QFileInfo(workingFolder()).fileName();
    for (const QString& entry : run.listing) {
        EXPECT_TRUE(entry == u"filler" || entry == u"a_new_Ombrel.log" || entry == workingName ||
                    entry.startsWith(workingName + u'/'))
            << entry.toStdString();
        EXPECT_FALSE(QFileInfo(entry).fileName().startsWith(u'.')) << entry.toStdString();
    }
    EXPECT_FALSE(run.listing.contains(workingName + u'/' + QString::fromUtf8(disk.unfinished)))
        << run.listing.join(u'\n').toStdString();
    EXPECT_FALSE(run.listing.contains(QStringLiteral("a_new.avi")));

    EXPECT_EQ(readAll(source()), original);
    EXPECT_EQ(UserHome::entries(films()), QStringList{QStringLiteral("a.avi")});
    EXPECT_EQ(processesLeft(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(, DiskFullInEachStage, ::testing::ValuesIn(fullDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that stays full to the end: not even the log can be written any more. The user is told,
// and the log keeps every line it had; a cut log in its place would lose them.
TEST_F(DiskFull, ALogThatCannotBeWrittenKeepsTheLinesItHad) {
    const FullDisk disk{"", "/1pass.jobs", 0, "picture.avi", noSpace, "", ""};
    const QByteArray original = readAll(source());
    const Run run = encode(disk);
    if (!run.mounted) {
        GTEST_SKIP() << "no mount namespace with a tmpfs of its own here: "
                     << run.unshareErr.toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(report("filled")));

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("a_new: failed"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unable to write the job log:")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(noSpace))) << run.err.toStdString();
    const QStringList messages = messagesOf(run.log);
    ASSERT_FALSE(messages.isEmpty()) << "the log was emptied";
    EXPECT_EQ(messages.first(), QStringLiteral("Getting informations..."));
    EXPECT_TRUE(messages.contains(QStringLiteral("Audio conversion completed.")))
        << messages.join(u'\n').toStdString();
    EXPECT_FALSE(run.listing.contains(QStringLiteral("a_new.avi")));
    for (const QString& entry : run.listing) {
        EXPECT_FALSE(QFileInfo(entry).fileName().startsWith(u'.')) << entry.toStdString();
    }
    EXPECT_EQ(readAll(source()), original);
    EXPECT_EQ(processesLeft(), QStringList());
}

} // namespace
} // namespace ombrel::faults
