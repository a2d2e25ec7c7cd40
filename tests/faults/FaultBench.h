#pragma once

// A queue of two real jobs on clips made by ffmpeg, run by the real programs of the program folder
// through tests/faults/inject-fault, which brings one fault into one run of the first job. What
// every fault must leave: the first job "failed" (or "aborted") with a line saying what happened,
// the second job "done", the sources as they were, nothing written outside the two jobs' working
// folders, outputs and logs, no unfinished output, and no program of the jobs still running.

#include "pipeline/JobPipelineFixture.h"
#include "support/TreeChanges.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace ombrel::faults {

using namespace ombrel::testing_pipeline;

inline constexpr const char* faultVariables[] = {"FAULT_WHEN", "FAULT_ACTION", "FAULT_FILE",
                                                 "FAULT_ARG",  "FAULT_OTHER",  "FAULT_MARK"};

// A folder nobody may write into, this test's root user included: a read-only file system
// mounted on it when the test runs as root, the write permission taken away otherwise.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QDir().mkpath(path_);
        if (::geteuid() == 0) {
            mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_RDONLY,
                               "size=64k") == 0;
        } else {
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        } else {
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether writing there really fails.
    bool refusesWrites() const {
        QFile probe(path_ + QStringLiteral("/probe"));
        const bool written = probe.open(QIODevice::WriteOnly);
        if (written) {
            probe.remove();
        }
        return !written;
    }

private:
    QString path_;
    bool mounted_ = false;
};

// Every file under a folder by its relative path, with a digest of its bytes; folders end in "/".
inline QMap<QString, QByteArray> folderSnapshot(const QString& folder) {
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString name = QDir(folder).relativeFilePath(entry);
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
            found.insert(name + u'/', QByteArray());
        } else if (!it.fileInfo().isFile()) {
            // A named pipe or a device: reading it could wait for ever.
            found.insert(name, QByteArrayLiteral("not a file"));
        } else {
            found.insert(name, QCryptographicHash::hash(readAll(entry), QCryptographicHash::Sha1));
        }
    }
    return found;
}

// The processes (other than this test) whose command line names something under `folder`, and
// that have not ended: the programs of the jobs and the fault's helpers.
inline QStringList processesUnder(const QString& folder) {
    QStringList found;
    const QByteArray needle = QFile::encodeName(folder);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 number = pid.toLongLong(&isNumber);
        if (!isNumber || number == ::getpid()) {
            continue;
        }
        const QByteArray status = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = status.lastIndexOf(')');
        if (close < 0 || status.mid(close + 2, 1) == "Z") {
            continue;
        }
        QByteArray command = readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (command.contains(needle)) {
            found << QString::fromLocal8Bit(command.replace('\0', ' ')).trimmed();
        }
    }
    return found;
}

struct ClipFacts {
    QString path;
    int frames = 0;
    int width = 0;
    int height = 0;
    int seconds = 0;
};

class FaultBench : public JobPipelineTest {
protected:
    static void SetUpTestSuite() {
        clipFolder = new QTemporaryDir;
        // The faulted job's clip: MPEG-4 video and AC3 sound converted to MP3, so that it passes
        // through every stage; long enough for a fault to come while a file is being written.
        first = makeClip(QStringLiteral("first.avi"), 8, QStringLiteral("320x240"),
                         {"-c:a", "ac3", "-b:a", "192k"});
        // The job after it: small, with MP3 sound kept as it is.
        second = makeClip(QStringLiteral("second.avi"), 2, QStringLiteral("160x120"),
                          {"-c:a", "libmp3lame", "-b:a", "96k"});
        // Another film, of another size, to put in a source's place.
        other = makeClip(QStringLiteral("other.avi"), 1, QStringLiteral("160x120"),
                         {"-c:a", "libmp3lame", "-b:a", "64k"});
    }
    static void TearDownTestSuite() {
        delete clipFolder;
        clipFolder = nullptr;
    }

    static ClipFacts makeClip(const QString& name, int seconds, const QString& size,
                              const QStringList& audio) {
        const QString path = clipFolder->filePath(name);
        const QString duration = QString::number(seconds);
        const int made = QProcess::execute(
            QStringLiteral("ffmpeg"),
            QStringList{
                "-nostdin",
                "-v",
                "error",
                "-y",
                "-f",
                "lavfi",
                "-i",
                QStringLiteral("testsrc2=size=%1:rate=25:duration=%2,noise=alls=20:allf=t")
                    .arg(size, duration),
                "-f",
                "lavfi",
                "-i",
                QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(duration),
                "-c:v",
                "mpeg4",
                "-vtag",
                "XVID",
                "-q:v",
                "2",
                "-ac",
                "2"} +
                audio + QStringList{path});
        EXPECT_EQ(made, 0) << "ffmpeg could not make " << name.toStdString();
        const QStringList sides = size.split(u'x');
        return {path, seconds * 25, sides.at(0).toInt(), sides.at(1).toInt(), seconds};
    }

    FaultBench() {
        for (const char* name : faultVariables) {
            qunsetenv(name);
        }
        qunsetenv("STANDIN_CALLS");
        realClock = true;
        makeProgramFolder();
        firstJob = jobOn(first, QStringLiteral("first"));
        firstJob.audio1 = QStringLiteral("ac3");
        firstJob.audioConversion =
            JobSettings::AudioConversion{QStringLiteral("CBR"), QStringLiteral("96")};
        firstJob.new_avi_size = QStringLiteral("0.6");
        secondJob = jobOn(second, QStringLiteral("second"));
        secondJob.audio1 = QStringLiteral("mp3");
        secondJob.new_avi_size = QStringLiteral("0.15");
        QDir().mkpath(markFolder());
    }

    ~FaultBench() override {
        for (const char* name : faultVariables) {
            qunsetenv(name);
        }
    }

    // A program folder whose runner, azid and lame are inject-fault in front of the real ones,
    // with the frame server and its plug-ins as they are.
    void makeProgramFolder() {
        const QString real = QStringLiteral(OMBREL_PROGRAM_DIR);
        programFolder = root.filePath(QStringLiteral("faultprogram"));
        for (const QString& tool : {QStringLiteral("VirtualDubMod/VirtualDubMod"),
                                    QStringLiteral("Azid/azid"), QStringLiteral("Lame/lame")}) {
            const QString wrapper = programFolder + u'/' + tool;
            QDir().mkpath(QFileInfo(wrapper).path());
            QFile::remove(wrapper);
            QFile file(wrapper);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("#!/bin/sh\nexec \"%1/tests/faults/inject-fault\" "
                                      "\"%2/%3\" \"$@\"\n")
                           .arg(QStringLiteral(OMBREL_SOURCE_DIR), real, tool)
                           .toUtf8());
            file.close();
            QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup);
        }
        QFile::link(real + QStringLiteral("/libombrel-avs.so"),
                    programFolder + QStringLiteral("/libombrel-avs.so"));
        QFile::link(real + QStringLiteral("/Filters"), programFolder + QStringLiteral("/Filters"));
    }

    QString runnerPath() const {
        return programFolder + QStringLiteral("/VirtualDubMod/VirtualDubMod");
    }

    // A job on a copy of `clip` in films/, run by this bench's runner.
    JobSettings jobOn(const ClipFacts& clip, const QString& name) {
        const QString source =
            root.filePath(QStringLiteral("films/") + name + QStringLiteral(".avi"));
        QFile::remove(source);
        EXPECT_TRUE(QFile::copy(clip.path, source));
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
        JobSettings job = jobSettings(name);
        job.VDM_path = runnerPath();
        job.source_size = QFileInfo(source).size();
        job.frames = clip.frames;
        job.source_width = clip.width;
        job.source_height = clip.height;
        job.fps = QStringLiteral("25.000");
        job.time = clip.seconds;
        return job;
    }

    QString markFolder() const { return root.filePath(QStringLiteral("marks")); }
    QString faultMark() const { return markFolder() + QStringLiteral("/fault"); }

    // Brings the fault into the run of `program` whose arguments contain `when`.
    void injectFault(const QString& when, const QString& action, const QString& file = {},
                     const QString& argument = {}, const QString& other = {}) {
        qputenv("FAULT_WHEN", when.toUtf8());
        qputenv("FAULT_ACTION", action.toUtf8());
        qputenv("FAULT_FILE", file.toUtf8());
        qputenv("FAULT_ARG", argument.toUtf8());
        qputenv("FAULT_OTHER", other.toUtf8());
        qputenv("FAULT_MARK", faultMark().toUtf8());
    }

    // Lets the file system's clock move past the job files' time, so that a change made now
    // is later than the job was added, as it is for any user who changes a file in the queue.
    void waitPastJobFiles() {
        const QString probe = markFolder() + QStringLiteral("/clock");
        const QDateTime queued =
            QFileInfo(jobFileOf(firstJob)).fileTime(QFileDevice::FileModificationTime);
        EXPECT_TRUE(waitFor([&] {
            QFile file(probe);
            file.open(QIODevice::WriteOnly);
            file.write("tick");
            file.close();
            return QFileInfo(probe).fileTime(QFileDevice::FileModificationTime) > queued;
        }));
    }

    // Queues both jobs; `beforeStart` runs once they wait in the queue.
    void runQueue(const std::function<void()>& beforeStart = {}) {
        addJob(firstJob);
        addJob(secondJob);
        if (beforeStart) {
            beforeStart();
        }
        before = folderSnapshot(root.path());
        pipeline().startJob(jobFileOf(firstJob));
        EXPECT_TRUE(waitFor([&] { return queueIdle() && !driver().anyRunning(); }, 240000));
    }

    // The first job's log, each message line's text.
    QStringList firstJobMessages() const {
        QStringList messages;
        for (const QString& line : readTextLines(logFileOf(firstJob))) {
            const qsizetype mark = line.indexOf(QStringLiteral("**  "));
            if (line.startsWith(QStringLiteral("**")) && mark > 0) {
                messages << line.mid(mark + 4);
            }
        }
        return messages;
    }

    // The fault came, the first job ended "failed", and a line of its log holds `line`. The
    // first job's log messages are returned for further checks.
    QStringList expectFirstJobFailedSaying(const char* line) {
        EXPECT_TRUE(QFileInfo::exists(faultMark()))
            << "the fault did not come: the run was over first";
        EXPECT_FALSE(program.rows.isEmpty());
        if (!program.rows.isEmpty()) {
            EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
        }
        const QStringList messages = firstJobMessages();
        const QString expected = QString::fromUtf8(line);
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& message) {
            return message.contains(expected);
        })) << messages.join(u'\n').toStdString();
        return messages;
    }

    // What changed under the bench's folder, leaving out what a job may write: the jobs'
    // working folders, logs and new files, the settings and runtime records, the fault's marks,
    // and the paths in `alsoAllowed`.
    QStringList changesOutsideTheJobs(const QStringList& alsoAllowed = {}) const {
        const QMap<QString, QByteArray> after = folderSnapshot(root.path());
        QStringList allowed{QStringLiteral("config/"), QStringLiteral("runtime/"),
                            QStringLiteral("marks/"), QStringLiteral("HKEY_CURRENT_USER.reg")};
        for (const JobSettings* job : {&firstJob, &secondJob}) {
            allowed << QDir(root.path()).relativeFilePath(job->temp_dir) + u'/'
                    << QDir(root.path()).relativeFilePath(logFileOf(*job));
        }
        allowed << QDir(root.path()).relativeFilePath(secondJob.output) << alsoAllowed;
        const auto isAllowed = [&](const QString& path) {
            return std::any_of(allowed.begin(), allowed.end(), [&](const QString& prefix) {
                return path == prefix || (prefix.endsWith(u'/') && path.startsWith(prefix)) ||
                       path + u'/' == prefix;
            });
        };
        return test::treeChanges(before, after, isAllowed);
    }

    // The checks every fault shares but the first job's line: the second job done with a real
    // output, the first job's source untouched (unless the fault was to change it), nothing
    // written elsewhere, no output of the first job, no program left.
    void expectQueueWentOnCleanly(const QStringList& alsoAllowed = {}) {
        ASSERT_EQ(program.rows.size(), 2);
        EXPECT_EQ(program.rows.at(1).status, QStringLiteral("done"))
            << readTextLines(logFileOf(secondJob)).join(u'\n').toStdString();
        EXPECT_GT(QFileInfo(secondJob.output).size(), 10000);
        EXPECT_EQ(changesOutsideTheJobs(alsoAllowed), QStringList());
        EXPECT_FALSE(QFileInfo::exists(firstJob.output));
        const bool noneLeft = waitFor([&] { return processesUnder(root.path()).isEmpty(); });
        EXPECT_TRUE(noneLeft) << processesUnder(root.path()).join(u'\n').toStdString();
    }

    static QTemporaryDir* clipFolder;
    static ClipFacts first;
    static ClipFacts second;
    static ClipFacts other;
    JobSettings firstJob;
    JobSettings secondJob;
    QMap<QString, QByteArray> before;
};

inline QTemporaryDir* FaultBench::clipFolder = nullptr;
inline ClipFacts FaultBench::first;
inline ClipFacts FaultBench::second;
inline ClipFacts FaultBench::other;

} // namespace ombrel::faults
