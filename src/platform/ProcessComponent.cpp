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
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\n' || c == '\r') {
            lines << partial_;
            partial_.clear();
            afterCarriageReturn_ = c == '\r';
        } else {
            partial_ += c;
        }
    }
    return lines;
}

std::optional<QByteArray> OutputLineSplitter::finish() {
    afterCarriageReturn_ = false;
    if (partial_.isEmpty()) {
        return std::nullopt;
    }
    QByteArray rest;
    rest.swap(partial_);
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
    : QObject(parent), process_(new QProcess(this)) {
    setObjectName(name);
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
    connect(process_, &QProcess::readyReadStandardOutput, this,
            &ProcessComponent::readStandardOutput);
    connect(process_, &QProcess::readyReadStandardError, this,
            &ProcessComponent::readStandardError);
    connect(process_, &QProcess::finished, this, &ProcessComponent::onFinished);
    connect(process_, &QProcess::errorOccurred, this, &ProcessComponent::onError);
}

ProcessComponent::~ProcessComponent() {
    // Nothing is reported any more; the child and what it started go with us.
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
        signalGroup(SIGKILL);
        process_->waitForFinished(1000);
    }
}

void ProcessComponent::setProgram(const QString& program) {
    program_ = program;
    commandLineText_.clear();
}

void ProcessComponent::setArguments(const QStringList& arguments) {
    arguments_ = arguments;
    commandLineText_.clear();
}

void ProcessComponent::setCommandLine(const QString& text) {
    QStringList pieces = splitCommandLine(text);
    program_ = pieces.isEmpty() ? QString() : pieces.takeFirst();
    arguments_ = pieces;
    commandLineText_ = text;
}

QString ProcessComponent::commandLine() const {
    if (!commandLineText_.isEmpty()) {
        return commandLineText_;
    }
    QStringList quoted;
    for (const QString& argument : arguments_) {
        quoted << quoteArgument(argument);
    }
    return buildCommandLine(program_, quoted);
}

qint64 ProcessComponent::processId() const {
    return process_->state() == QProcess::NotRunning ? 0 : process_->processId();
}

bool ProcessComponent::start() {
    if (active_) {
        return false;
    }
    active_ = true;
    errorText_.clear();
    standardError_.clear();
    outputLines_ = OutputLineSplitter();
    errorLines_ = OutputLineSplitter();

    process_->setProgram(program_);
    process_->setArguments(arguments_);
    process_->setWorkingDirectory(workingDirectory_);
    process_->setStandardInputFile(QProcess::nullDevice());
    const int nice = niceValue(priority_);
    const pid_t parent = getpid();
    process_->setChildProcessModifier([nice, parent] { prepareChild(nice, parent); });
    process_->start();
    pid_ = process_->processId();
    if (pid_ > 0) {
        // Also from this side, so terminate() finds the group even before the child ran.
        setpgid(static_cast<pid_t>(pid_), static_cast<pid_t>(pid_));
    }
    return true;
}

void ProcessComponent::terminate() {
    if (!active_ || pid_ <= 0) {
        return;
    }
    signalGroup(SIGTERM);
    killTimer_.start(terminateGraceMs_);
}

void ProcessComponent::signalGroup(int signal) {
    if (pid_ <= 0) {
        return;
    }
    if (kill(-static_cast<pid_t>(pid_), signal) != 0) {
        kill(static_cast<pid_t>(pid_), signal);
    }
}

void ProcessComponent::deliver(const QList<QByteArray>& lines, LineSignal lineRead) {
    const QPointer<ProcessComponent> alive(this);
    for (const QByteArray& line : lines) {
        (this->*lineRead)(QString::fromUtf8(line));
        if (!alive) {
            return;
        }
    }
}

void ProcessComponent::readStandardOutput() {
    deliver(outputLines_.feed(process_->readAllStandardOutput()),
            &ProcessComponent::outputLineRead);
}

void ProcessComponent::readStandardError() {
    const QByteArray bytes = process_->readAllStandardError();
    standardError_ += bytes;
    if (standardError_.size() > standardErrorKept) {
        standardError_.remove(0, standardError_.size() - standardErrorKept);
    }
    deliver(errorLines_.feed(bytes), &ProcessComponent::errorLineRead);
}

void ProcessComponent::onFinished(int exitCode, QProcess::ExitStatus status) {
    const QPointer<ProcessComponent> alive(this);
    killTimer_.stop();
    readStandardOutput();
    if (!alive) {
        return;
    }
    readStandardError();
    if (!alive) {
        return;
    }
    if (const std::optional<QByteArray> rest = outputLines_.finish()) {
        deliver({*rest}, &ProcessComponent::outputLineRead);
        if (!alive) {
            return;
        }
    }
    if (const std::optional<QByteArray> rest = errorLines_.finish()) {
        deliver({*rest}, &ProcessComponent::errorLineRead);
        if (!alive) {
            return;
        }
    }
    pid_ = 0;
    // QProcess gives the signal number as the exit code of a process ended by a signal.
    const int code = status == QProcess::CrashExit ? 128 + exitCode : exitCode;
    // Reported once QProcess is done with this end, so that a receiver may start the next run
    // at once, even of this same component, or open a modal window.
    QTimer::singleShot(0, this, [this, code] { reportEnd(code); });
}

void ProcessComponent::reportEnd(int exitCode) {
    active_ = false;
    emit ended(exitCode);
}

void ProcessComponent::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || !active_) {
        return; // every other error ends in finished()
    }
    errorText_ = process_->errorString();
    // That child is gone and its id may be anyone's soon: terminate() must not signal it.
    pid_ = 0;
    // Reported from the event loop even if QProcess ever tells us inside start().
    QTimer::singleShot(0, this, [this] { reportFailedStart(); });
}

void ProcessComponent::reportFailedStart() {
    const QPointer<ProcessComponent> alive(this);
    killTimer_.stop();
    pid_ = 0;
    emit startFailed(errorText_);
    if (!alive) {
        return;
    }
    reportEnd(failedStartExitCode);
}

} // namespace ombrel
