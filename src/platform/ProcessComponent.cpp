#include "platform/ProcessComponent.h"

#include "platform/CommandLine.h"

#include <QPointer>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ombrel {
namespace {

constexpr qsizetype standardErrorKept = 64 * 1024;

// Runs in the child between fork and exec: only async-signal-safe calls here.
void applyNice(int target) {
    if (setpriority(PRIO_PROCESS, 0, target) == 0) {
        return;
    }
    // Raising the priority beyond the current one may be refused (no CAP_SYS_NICE, a low
    // RLIMIT_NICE): take the highest one that is allowed, or stay where we are.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (current == -1 && errno != 0) {
        return;
    }
    for (int value = target + 1; value < current; ++value) {
        if (setpriority(PRIO_PROCESS, 0, value) == 0) {
            return;
        }
    }
}

void prepareChild(int nice, pid_t parent) {
    setpgid(0, 0);
    // Should this program die without ending the child, the child is asked to end too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        raise(SIGTERM);
    }
    applyNice(nice);
}

} // namespace

QList<QByteArray> OutputLineSplitter::feed(QByteArrayView bytes) {
    QList<QByteArray> lines;
    for (char c : bytes) {
        if (m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\n' || c == '\r') {
            lines << m_partial;
            m_partial.clear();
            m_afterCarriageReturn = c == '\r';
        } else {
            m_partial += c;
        }
    }
    return lines;
}

std::optional<QByteArray> OutputLineSplitter::finish() {
    m_afterCarriageReturn = false;
    if (m_partial.isEmpty()) {
        return std::nullopt;
    }
    QByteArray rest;
    rest.swap(m_partial);
    return rest;
}

int ProcessComponent::niceValue(Priority priority) {
    switch (priority) {
    case Priority::Idle:
        return 19;
    case Priority::Normal:
        return 0;
    case Priority::High:
        return -10;
    case Priority::RealTime:
        return -20;
    }
    return 0;
}

ProcessComponent::ProcessComponent(const QString& name, QObject* parent)
    : QObject(parent), m_process(new QProcess(this)) {
    setObjectName(name);
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            &ProcessComponent::readStandardOutput);
    connect(m_process, &QProcess::readyReadStandardError, this,
            &ProcessComponent::readStandardError);
    connect(m_process, &QProcess::finished, this, &ProcessComponent::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ProcessComponent::onError);
}

ProcessComponent::~ProcessComponent() {
    // Nothing is reported any more; the child and what it started go with us.
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        signalGroup(SIGKILL);
        m_process->waitForFinished(1000);
    }
}

void ProcessComponent::setProgram(const QString& program) {
    m_program = program;
    m_commandLineText.clear();
}

void ProcessComponent::setArguments(const QStringList& arguments) {
    m_arguments = arguments;
    m_commandLineText.clear();
}

void ProcessComponent::setCommandLine(const QString& text) {
    QStringList pieces = splitCommandLine(text);
    m_program = pieces.isEmpty() ? QString() : pieces.takeFirst();
    m_arguments = pieces;
    m_commandLineText = text;
}

QString ProcessComponent::commandLine() const {
    if (!m_commandLineText.isEmpty()) {
        return m_commandLineText;
    }
    QStringList quoted;
    for (const QString& argument : m_arguments) {
        quoted << quoteArgument(argument);
    }
    return buildCommandLine(m_program, quoted);
}

qint64 ProcessComponent::processId() const {
    return m_process->state() == QProcess::NotRunning ? 0 : m_process->processId();
}

bool ProcessComponent::start() {
    if (m_active) {
        return false;
    }
    m_active = true;
    m_errorText.clear();
    m_standardError.clear();
    m_outputLines = OutputLineSplitter();
    m_errorLines = OutputLineSplitter();

    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    m_process->setWorkingDirectory(m_workingDirectory);
    m_process->setStandardInputFile(QProcess::nullDevice());
    const int nice = niceValue(m_priority);
    const pid_t parent = getpid();
    m_process->setChildProcessModifier([nice, parent] { prepareChild(nice, parent); });
    m_process->start();
    m_pid = m_process->processId();
    if (m_pid > 0) {
        // Also from this side, so terminate() finds the group even before the child ran.
        setpgid(static_cast<pid_t>(m_pid), static_cast<pid_t>(m_pid));
    }
    return true;
}

void ProcessComponent::terminate() {
    if (!m_active || m_pid <= 0) {
        return;
    }
    signalGroup(SIGTERM);
    m_killTimer.start(m_terminateGraceMs);
}

void ProcessComponent::signalGroup(int signal) {
    if (m_pid <= 0) {
        return;
    }
    if (kill(-static_cast<pid_t>(m_pid), signal) != 0) {
        kill(static_cast<pid_t>(m_pid), signal);
    }
}

void ProcessComponent::deliver(const QList<QByteArray>& lines, const LineHandler& handler) {
    if (!handler) {
        return;
    }
    const QPointer<ProcessComponent> alive(this);
    for (const QByteArray& line : lines) {
        handler(QString::fromUtf8(line));
        if (!alive) {
            return;
        }
    }
}

void ProcessComponent::readStandardOutput() {
    deliver(m_outputLines.feed(m_process->readAllStandardOutput()), m_onOutputLine);
}

void ProcessComponent::readStandardError() {
    const QByteArray bytes = m_process->readAllStandardError();
    m_standardError += bytes;
    if (m_standardError.size() > standardErrorKept) {
        m_standardError.remove(0, m_standardError.size() - standardErrorKept);
    }
    deliver(m_errorLines.feed(bytes), m_onErrorLine);
}

void ProcessComponent::onFinished(int exitCode, QProcess::ExitStatus status) {
    const QPointer<ProcessComponent> alive(this);
    m_killTimer.stop();
    readStandardOutput();
    if (!alive) {
        return;
    }
    readStandardError();
    if (!alive) {
        return;
    }
    if (const std::optional<QByteArray> rest = m_outputLines.finish()) {
        deliver({*rest}, m_onOutputLine);
        if (!alive) {
            return;
        }
    }
    if (const std::optional<QByteArray> rest = m_errorLines.finish()) {
        deliver({*rest}, m_onErrorLine);
        if (!alive) {
            return;
        }
    }
    m_pid = 0;
    // QProcess gives the signal number as the exit code of a process ended by a signal.
    const int code = status == QProcess::CrashExit ? 128 + exitCode : exitCode;
    // Reported once QProcess is done with this end, so that the handler may start the next run
    // at once, even of this same component, or open a modal window.
    QTimer::singleShot(0, this, [this, code] { reportEnd(code); });
}

void ProcessComponent::reportEnd(int exitCode) {
    m_active = false;
    if (m_onTerminate) {
        m_onTerminate(*this, exitCode);
    }
}

void ProcessComponent::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || !m_active) {
        return; // every other error ends in finished()
    }
    m_errorText = m_process->errorString();
    // That child is gone and its id may be anyone's soon: terminate() must not signal it.
    m_pid = 0;
    // Reported from the event loop even if QProcess ever tells us inside start().
    QTimer::singleShot(0, this, [this] { reportFailedStart(); });
}

void ProcessComponent::reportFailedStart() {
    const QPointer<ProcessComponent> alive(this);
    m_killTimer.stop();
    m_pid = 0;
    if (m_onStartFailed) {
        m_onStartFailed(*this, m_errorText);
        if (!alive) {
            return;
        }
    }
    reportEnd(failedStartExitCode);
}

} // namespace ombrel
