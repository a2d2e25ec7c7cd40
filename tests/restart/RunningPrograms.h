#pragma once

// The programs of a job as the kernel lists them in /proc: found by a path their command line
// names, and held or let go with signals.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <sys/types.h>
#include <unistd.h>

namespace ombrel::test {

struct RunningProgram {
    pid_t pid = 0;
    // The command line, its arguments joined by blanks.
    QString command;
    // The state letter of /proc/<pid>/stat: "R", "S", "T" (stopped), ...
    char state = '?';
};

inline QByteArray procFile(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The state letter of a process, or '?' when it is gone.
inline char processState(pid_t pid) {
    const QByteArray stat = procFile(pid, "stat");
    // The command name in parentheses may hold blanks and parentheses: the state follows the last.
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || close + 2 >= stat.size() ? '?' : stat.at(close + 2);
}

// The processes, other than this one and the ended ones waiting to be reaped, whose command line
// contains `text`.
inline QList<RunningProgram> programsNaming(const QString& text) {
    QList<RunningProgram> found;
    const QByteArray needle = QFile::encodeName(text);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = pid_t(entry.toInt(&isNumber));
        if (!isNumber || pid == ::getpid()) {
            continue;
        }
        const char state = processState(pid);
        if (state == '?' || state == 'Z' || state == 'X') {
            continue;
        }
        QByteArray command = procFile(pid, "cmdline");
        if (command.contains(needle)) {
            found.append(
                {pid, QString::fromLocal8Bit(command.replace('\0', ' ')).trimmed(), state});
        }
    }
    return found;
}

inline QString describe(const QList<RunningProgram>& programs) {
    QString text;
    for (const RunningProgram& program : programs) {
        text +=
            QStringLiteral("%1 [%2] %3\n").arg(program.pid).arg(program.state).arg(program.command);
    }
    return text;
}

} // namespace ombrel::test
