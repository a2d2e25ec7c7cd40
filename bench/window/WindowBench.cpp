// The desktop program's figures, side by side in one run:
//  1. from process start to the main window shown and painted, with a source on the command
//     line, against the smallest Qt Widgets program showing an empty window of the same size;
//  2. the idle main window's resident memory (and the empty window's);
//  3. a second start handing over a path: until the first window shows it and the second
//     process has exited;
//  4. opening a 4 GB (sparse) AVI until the Data panel is filled.
// Needs a display: run it as `xvfb-run -a build/bench_window`.

#include "app/QuietServices.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "source/AviBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ombrel;
using namespace ombrel::test;

namespace {

constexpr int rounds = 25;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

QString programFolder() {
    return QStringLiteral(OMBREL_PROGRAM_DIR);
}

// A clip's headers, with the file made `size` bytes long (sparse past the headers).
bool writeClip(const QString& path, std::uint64_t size) {
    const MainHeaderSpec main{40000, 90000, 720, 576, 2};
    if (!writeFile(path,
                   aviHeaders({list("hdrl", {avih(main), videoStream("XVID", main),
                                             audioStream({0x55, 2, 48000, 16000})})},
                              std::uint32_t(std::min<std::uint64_t>(size - 8, 0xFFFFFFF0u))))) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.resize(qint64(size));
}

// A program of the benchmark with a home of its own: the runs never meet the user's ombrel.
class BenchProcess {
public:
    BenchProcess(const QString& home, const QString& program, const QStringList& arguments,
                 int quitAfterMs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        environment.insert("OMBREL_BENCH", "1");
        if (quitAfterMs >= 0) {
            environment.insert("OMBREL_BENCH_QUIT_AFTER_MS", QString::number(quitAfterMs));
        }
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer_.start();
        process_.start(program, arguments);
    }
    ~BenchProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    // Waits for a line starting with `prefix`; the milliseconds since the start, or -1.
    double waitForLine(const QString& prefix, QString* line = nullptr, int timeoutMs = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            while (process_.canReadLine()) {
                const QString read = QString::fromUtf8(process_.readLine()).trimmed();
                if (read.startsWith(prefix)) {
                    if (line) {
                        *line = read;
                    }
                    return timer_.nsecsElapsed() / 1e6;
                }
            }
            if (!process_.waitForReadyRead(50) && process_.state() == QProcess::NotRunning) {
                return -1;
            }
        }
        return -1;
    }
    bool finished(int timeoutMs) { return process_.waitForFinished(timeoutMs); }
    double elapsedMs() const { return timer_.nsecsElapsed() / 1e6; }

private:
    QProcess process_;
    QElapsedTimer timer_;
};

// One start until its window is painted; -1 when it never reports.
double startOnce(const QString& home, const QString& program, const QStringList& arguments) {
    BenchProcess run(home, program, arguments, 0);
    const double shown = run.waitForLine("shown");
    run.finished(10000);
    // The X server lets go of the ended program's windows before the next start.
    QThread::msleep(250);
    return shown;
}

double residentAfterIdle(const QString& home, const QString& program,
                         const QStringList& arguments) {
    BenchProcess idle(home, program, arguments, 2000);
    QString line;
    const double kilobytes =
        idle.waitForLine("rss_kb", &line) >= 0 ? line.section(' ', 1).toDouble() : -1;
    idle.finished(10000);
    return kilobytes;
}

double measureHandOver(const QString& home, const QStringList& clips) {
    const QString ombrel = programFolder() + "/ombrel";
    BenchProcess first(home, ombrel, {clips.at(0)}, -1);
    if (first.waitForLine("source") < 0) {
        return -1;
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const QString clip = clips.at(1 + round % 2);
        QElapsedTimer timer;
        timer.start();
        BenchProcess second(home, ombrel, {clip}, -1);
        QString line;
        const bool shown = first.waitForLine("source", &line) >= 0 &&
                           QUrl::fromPercentEncoding(line.toUtf8()).endsWith(clip);
        const bool ended = second.finished(10000);
        if (shown && ended) {
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return median(times);
}

struct LargeOpen {
    double firstMs = -1;
    double medianMs = -1;
};

LargeOpen measureLargeOpen(const QString& home, const QString& largeClip) {
    qputenv("XDG_CONFIG_HOME", (home + "/inprocess-config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/inprocess-data").toUtf8());
    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    QApplication::processEvents();
    std::vector<double> times;
    for (int round = 0; round < 31; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.openHandedOver({largeClip});
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!window.context().source().isLoaded()) {
            return {};
        }
    }
    return {times.front(), median(times)};
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir home;
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList clips;
    for (const char* name : {"first.avi", "second clip.avi", "third clip.avi"}) {
        clips << home.filePath(name);
        if (!writeClip(clips.last(), std::uint64_t(700) << 20)) {
            std::fprintf(stderr, "bench_window: cannot write %s\n", qPrintable(clips.last()));
            return 1;
        }
    }
    const QString large = home.filePath("large.avi");
    if (!writeClip(large, std::uint64_t(4) << 30)) {
        std::fprintf(stderr, "bench_window: cannot write the 4 GB clip\n");
        return 1;
    }

    // The two programs start in turns, so a busy moment of the machine weighs on both alike.
    const QString ombrelProgram = programFolder() + "/ombrel";
    const QString emptyProgram = programFolder() + "/bench_empty_window";
    std::vector<double> ombrelStarts;
    std::vector<double> emptyStarts;
    for (int round = 0; round < rounds; ++round) {
        ombrelStarts.push_back(startOnce(home.path(), ombrelProgram, {clips.at(0)}));
        emptyStarts.push_back(startOnce(home.path(), emptyProgram, {}));
    }
    const double ombrelStart = median(ombrelStarts);
    const double emptyStart = median(emptyStarts);
    const double ombrelResident = residentAfterIdle(home.path(), ombrelProgram, {clips.at(0)});
    const double emptyResident = residentAfterIdle(home.path(), emptyProgram, {});
    const double handOver = measureHandOver(home.path(), clips);
    const LargeOpen largeOpen = measureLargeOpen(home.path(), large);

    const double ratio = ombrelStart / emptyStart;
    std::printf("start to shown and painted (median of %d): ombrel %.1f ms, empty window %.1f ms, "
                "ratio %.2f (goal < 400 ms: %s; ratio <= 2: %s)\n",
                rounds, ombrelStart, emptyStart, ratio, verdict(ombrelStart < 400),
                verdict(ratio <= 2));
    std::printf("idle resident memory: ombrel %.1f MB, empty window %.1f MB (goal < 80 MB: %s)\n",
                ombrelResident / 1024, emptyResident / 1024, verdict(ombrelResident / 1024 < 80));
    std::printf("second start handing over a path (median of %d): %.1f ms (goal < 300 ms: %s)\n",
                rounds, handOver, verdict(handOver >= 0 && handOver < 300));
    std::printf(
        "opening a 4 GB sparse AVI to the Data panel: first %.2f ms, median of 31 %.2f ms "
        "(goal < 50 ms: %s)\n",
        largeOpen.firstMs, largeOpen.medianMs,
        verdict(largeOpen.firstMs >= 0 && std::max(largeOpen.firstMs, largeOpen.medianMs) < 50));
    return 0;
}
