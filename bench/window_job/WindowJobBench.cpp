// A job run from the main window against the same job run by `ombrel-cli encode`, in one run:
// the texts the job leaves in its working folder (job lists, script.avs) must be byte-identical,
// and the window's whole time within 1.05× of the command line's.
//
//   build/bench_window_job [seconds]      (default: a 60 s 720x576 clip with MP3 sound)

#include "app/QuietServices.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "queue/JobQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstdio>

using namespace ombrel;

namespace {

// Starts the program in `folder` with both output channels forwarded and waits with no timeout. It
// returns true only on a normal exit with code 0; a program that never starts makes
// waitForFinished return false, so that counts as a failure too.
bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The job's own texts: everything in its working folder but the media and the codec's statistics.
QStringList jobTexts(const QString& workingFolder) {
    QStringList names;
    // Entries come sorted by name, so the two folders' lists compare equal whenever they hold the
    // same names, whatever order they have on disk.
    for (const QString& name : QDir(workingFolder).entryList(QDir::Files, QDir::Name)) {
        const QString lower = name.toLower();
        // Matching is on the lowercased name, so "CLIP.AVI" is dropped like "clip.avi". Any name
        // containing "stats" anywhere is dropped, not only as a suffix.
        if (!lower.endsWith(".avi") && !lower.endsWith(".mp3") && !lower.endsWith(".wav") &&
            !lower.endsWith(".ac3") && !lower.contains("stats")) {
            names.append(name);
        }
    }
    return names;
}

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives atoi's 0 seconds.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir home;
    const QDir folder(home.path());
    // These are set in this process's environment, which ombrel-cli inherits through QProcess, so
    // both runs start from the same empty configuration and data under the temporary home.
    qputenv("XDG_CONFIG_HOME", folder.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath("data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", folder.filePath("runtime").toUtf8());
    // The runtime folder is restricted to its owner (read, write, execute).
    QDir().mkpath(folder.filePath("runtime"));
    QFile::setPermissions(folder.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString clip = folder.filePath("clip.avi");
    // A noisy test picture with MPEG-4 video at quality 3 and a 440 Hz tone as 128 kb/s MP3,
    // `seconds` long, written to clip.avi.
    if (!run("ffmpeg", {"-nostdin", "-v",
                        "error",    "-y",
                        "-f",       "lavfi",
                        "-i",       "testsrc2=size=720x576:rate=25,noise=alls=3:allf=t",
                        "-f",       "lavfi",
                        "-i",       "sine=frequency=440:sample_rate=44100",
                        "-t",       QString::number(seconds),
                        "-c:v",     "mpeg4",
                        "-q:v",     "3",
                        "-c:a",     "libmp3lame",
                        "-b:a",     "128k",
                        clip},
             folder.path())) {
        std::fprintf(stderr, "bench_window_job: ffmpeg could not make the clip\n");
        return 1;
    }
    // Above half the source's size, where no question is asked.
    const QString targetMegabytes =
        QString::number(int(QFileInfo(clip).size() * 0.6 / (1 << 20)) + 1);
    const QString output = folder.filePath("clip_new.avi");
    // Both runs use the same output path, so each job's working folder lands at this same path.
    const QString workingFolder = output + "_Ombrel_temp";

    // The command line, with the window's defaults spelled out.
    QElapsedTimer timer;
    // The command line's time covers the whole process, its start and exit included.
    timer.start();
    const bool cliDone = run(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"),
                             {"encode", clip, "--size", targetMegabytes, "--output", output,
                              "--priority", "Idle", "--yes"},
                             folder.path());
    const double cliSeconds = timer.nsecsElapsed() / 1e9;
    const QString cliFolder = folder.filePath("cli_temp");
    // Moving the command line's folder aside frees the path for the window's job. The comparison
    // below then reads the two folders side by side.
    if (!cliDone || !QDir().rename(workingFolder, cliFolder)) {
        std::fprintf(stderr, "bench_window_job: the command line's job failed\n");
        return 1;
    }
    // The output and log are removed so the window's job starts from the same files the command
    // line found.
    QFile::remove(output);
    QFile::remove(folder.filePath("clip_new_Ombrel.log"));

    // The window: the source opened, the output and size set, Add to queue, Start.
    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    // Restarted after show(), so the window's time covers opening the source, setting the job, and
    // running it.
    timer.restart();
    window.openHandedOver({clip});
    window.context().setOutputPath(output);
    // The target size is entered as combo text, the way a user would type it.
    window.findChild<QComboBox*>(controls::targetSizeList)->setCurrentText(targetMegabytes);
    window.findChild<QPushButton*>(controls::addToQueueButton)->click();
    window.findChild<QPushButton*>(controls::startButton)->click();
    // qWaitFor keeps processing events while it polls, for up to an hour. The run counts as done
    // only when the queue holds exactly one job and that job is Done.
    const bool windowDone =
        QTest::qWaitFor([&] { return !window.context().jobInProgress(); }, 3600 * 1000) &&
        window.context().queue().jobCount() == 1 &&
        window.context().queue().statusAt(0) == JobStatus::Done;
    const double windowSeconds = timer.nsecsElapsed() / 1e9;
    if (!windowDone) {
        std::fprintf(stderr, "bench_window_job: the window's job did not end done\n");
        return 1;
    }

    bool identical = true;
    const QStringList names = jobTexts(cliFolder);
    // A mismatch in names is printed, but the contents loop still walks the command line's names;
    // a file absent from the window's folder reads as empty there.
    if (names != jobTexts(workingFolder)) {
        identical = false;
        std::printf("the working folders hold different texts: %s | %s\n",
                    qPrintable(names.join(' ')), qPrintable(jobTexts(workingFolder).join(' ')));
    }
    for (const QString& name : names) {
        const bool same = contents(cliFolder + '/' + name) == contents(workingFolder + '/' + name);
        identical &= same;
        std::printf("%-16s %s\n", qPrintable(name), same ? "byte-identical" : "DIFFERENT");
    }
    // A ratio above 1.05 is only printed as NOT met; the exit code depends only on whether the
    // texts are identical.
    const double ratio = windowSeconds / cliSeconds;
    std::printf("%d s 720x576 clip with MP3 sound, %s MB: ombrel-cli %.2f s, window %.2f s, ratio "
                "%.3f (goal <= 1.05: %s); job texts %s\n",
                seconds, qPrintable(targetMegabytes), cliSeconds, windowSeconds, ratio,
                ratio <= 1.05 ? "met" : "NOT met", identical ? "identical" : "DIFFERENT");
    return identical ? 0 : 1;
}
