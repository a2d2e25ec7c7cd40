// The time from a second start's launch to its exit once the running instance has acknowledged
// its path, beside a first start that claims the instance, listens and ends at once. Both are the
// tests' instance_peer (a console program: no window system, no window), so the figures are the
// guard's share of a start, not the whole program's. Prints the median of each.
//
//   bench_instance [runs]      (20 when not given)

#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace ombrel::bench;

namespace {

double medianMs(const QStringList& command, int runs, int expectedExit = 0) {
    std::vector<double> walls;
    for (int i = 0; i < runs; ++i) {
        const ChildRun run = runChild(command);
        if (run.exitCode != expectedExit) {
            fail(QStringLiteral("%1 ended with %2").arg(command.join(u' ')).arg(run.exitCode));
        }
        walls.push_back(run.wall * 1000);
    }
    return median(walls);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    if (runs < 1) {
        fail(QStringLiteral("usage: bench_instance [runs]"));
    }

    // A private runtime folder of the bench's own, as the program would have in a session.
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString peer = QStringLiteral(INSTANCE_PEER);

    const QString lone = QUuid::createUuid().toString();
    const double firstMs = medianMs({peer, lone, "0"}, runs);

    const QString shared = QUuid::createUuid().toString();
    QProcess running;
    running.start(peer, {shared, "600000"});
    if (!running.waitForReadyRead(10000) || running.readLine().trimmed() != "first") {
        fail(QStringLiteral("the running instance did not start"));
    }
    const double secondMs = medianMs({peer, shared, "0", "relative/clip.avi"}, runs);
    running.closeWriteChannel();
    running.waitForFinished(10000);
    const int handedOver = int(running.readAllStandardOutput().count("paths\t"));
    if (handedOver != runs) {
        fail(QStringLiteral("the running instance got %1 of %2 hand-overs")
                 .arg(handedOver)
                 .arg(runs));
    }

    std::printf("single instance, median of %d starts (console peer, no window system):\n", runs);
    std::printf("  first start, claims and ends:             %7.1f ms\n", firstMs);
    std::printf("  second start, hands over a path and ends: %7.1f ms\n", secondMs);
    return 0;
}
