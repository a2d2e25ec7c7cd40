/*
 * Prints timing and memory lines to standard output for benchmark scripts, and only when
 * OMBREL_BENCH is set. After the window's first paint it writes "shown" with the milliseconds
 * since process start, and can quit after a delay taken from OMBREL_BENCH_QUIT_AFTER_MS, writing
 * resident memory first. Each change of the window's source writes its path.
 */
#include "app/BenchReport.h"

#include "gui/context/WindowContext.h"
#include "gui/main/FirstPaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <ctime>

namespace ombrel {

namespace {

// Milliseconds since this process started, from the kernel's record of its start time.
qint64 millisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        // -1 stands for an unknown time when /proc cannot be read.
        return -1;
    }
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Index 0 is the field after the command name, the process state, so index 19 is the start
    // time in clock ticks since boot, the same origin CLOCK_BOOTTIME counts from. A start at 250
    // ticks, 100 ticks a second and a boot time of 12.5 s give 10000.
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    return qint64((now.tv_sec + now.tv_nsec / 1e9 - startTicks / ticksPerSecond) * 1000);
}

QString residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    // Empty when no VmRSS line matches.
    return rss.match(QString::fromLatin1(status.readAll())).captured(1);
}

void say(const QString& line) {
    QTextStream out(stdout);
    out << line << '\n';
    // Flushed after each line so a script reading the pipe sees it at once.
    out.flush();
}

void reportShown(QWidget& window) {
    say(QStringLiteral("shown %1").arg(millisecondsSinceProcessStart()));
    bool ok = false;
    // ok stays false when the variable is unset or not a number, and then the window stays open.
    const int quitAfter = qEnvironmentVariableIntValue("OMBREL_BENCH_QUIT_AFTER_MS", &ok);
    if (ok) {
        // With the window as context object, the lambda does not run if the window is destroyed
        // first.
        QTimer::singleShot(quitAfter, &window, [] {
            say(QStringLiteral("rss_kb %1").arg(residentKilobytes()));
            QApplication::exit(0);
        });
    }
}

} // namespace

void reportForBenchmarks(QWidget& window, WindowContext& context) {
    if (!qEnvironmentVariableIsSet("OMBREL_BENCH")) {
        return;
    }
    runAfterFirstPaint(window, [&window] { reportShown(window); });
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(&context, &WindowContext::sourceChanged, &window, [&context] {
        // Percent-encoded, so a line break in a name cannot end the line.
        say(QStringLiteral("source ") +
            QString::fromLatin1(QUrl::toPercentEncoding(context.source().properties().path, "/")));
    });
}

} // namespace ombrel
