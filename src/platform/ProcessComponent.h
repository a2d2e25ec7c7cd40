#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace ombrel {

// Cuts a byte stream into lines as it arrives: "\n", "\r\n" and a lone "\r" (the progress line
// of a console program, rewritten in place) each end a line, also when a read ends between the
// "\r" and the "\n".
class OutputLineSplitter {
public:
    QList<QByteArray> feed(QByteArrayView bytes);
    // What is left without an end of line once the stream has ended.
    std::optional<QByteArray> finish();

private:
    QByteArray partial_;
    bool afterCarriageReturn_ = false;
};

// Runs one outside program: a program and its argument list (never through a shell) at a
// priority class, hands over what it writes line by line while it runs, and reports its end
// with the exit code. Every report comes from the event loop of the thread the component lives
// in, never from inside start() or terminate(), so a handler may start the next process.
//
// The end is always reported, exactly once per start:
// - a normal end gives the program's exit code;
// - an end by a signal (a crash, or terminate()) gives 128 + the signal number, as a shell does;
// - a program that could not be started is first reported to the start-failed handler with the
//   reason, then ends with failedStartExitCode.
//
// Each event has one handler, a plain function set on the component (the build runs no moc, so
// there are no Qt signals here); an unset handler ignores its event.
//
// The child runs in a process group of its own, so terminate() also reaches the programs it
// started in turn, and it receives SIGTERM should this program (or the thread that started it)
// end first.
class ProcessComponent : public QObject {
public:
    enum class Priority { Idle, Normal, High, RealTime };

    static constexpr int failedStartExitCode = -1;
    static constexpr int defaultTerminateGraceMs = 2000;

    // The nice value a priority class stands for: 19, 0, -10, -20. When the child may not raise
    // its priority that far, it gets the nearest nice value it may set, so a start never fails
    // for lack of rights.
    static int niceValue(Priority priority);

    using LineHandler = std::function<void(const QString& line)>;
    using TerminateHandler = std::function<void(ProcessComponent& sender, int exitCode)>;
    using StartFailedHandler = std::function<void(ProcessComponent& sender, const QString& reason)>;

    // The name tells the components of one owner apart (it is the object name).
    explicit ProcessComponent(const QString& name = {}, QObject* parent = nullptr);
    ~ProcessComponent() override;

    void setPriority(Priority priority) { priority_ = priority; }
    Priority priority() const { return priority_; }

    void setProgram(const QString& program);
    QString program() const { return program_; }
    void setArguments(const QStringList& arguments);
    QStringList arguments() const { return arguments_; }

    // A command line as the pipeline writes it: split as a Windows command line is split into
    // the program and its arguments, and kept as the text commandLine() gives back.
    void setCommandLine(const QString& text);
    // The text given to setCommandLine(), or else one built from the program and the arguments
    // that splits back into exactly them.
    QString commandLine() const;

    // Empty: the current folder of this program.
    void setWorkingDirectory(const QString& folder) { workingDirectory_ = folder; }
    QString workingDirectory() const { return workingDirectory_; }

    void setTerminateGrace(int milliseconds) { terminateGraceMs_ = milliseconds; }

    void setOnOutputLine(LineHandler handler) { onOutputLine_ = std::move(handler); }
    void setOnErrorLine(LineHandler handler) { onErrorLine_ = std::move(handler); }
    void setOnStartFailed(StartFailedHandler handler) { onStartFailed_ = std::move(handler); }
    void setOnTerminate(TerminateHandler handler) { onTerminate_ = std::move(handler); }

    // Starts the program. Returns false, doing nothing, while an earlier start has not been
    // reported as ended; a program that cannot run is reported through the handlers instead.
    bool start();

    // Asks the program to end (SIGTERM) and kills it (SIGKILL) when it has not ended after the
    // grace time; returns at once. The end is reported as usual.
    void terminate();

    // From start() until the end has been reported.
    bool running() const { return active_; }
    // The child's process id while it runs, else 0.
    qint64 processId() const;

    // Why the last start failed; empty otherwise.
    QString errorText() const { return errorText_; }
    // What the program wrote on standard error (its last 64 KiB).
    QString standardError() const { return QString::fromUtf8(standardError_); }

private:
    void readStandardOutput();
    void readStandardError();
    void deliver(const QList<QByteArray>& lines, const LineHandler& handler);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void reportFailedStart();
    void reportEnd(int exitCode);
    void signalGroup(int signal);

    QProcess* process_;
    QTimer killTimer_;
    Priority priority_ = Priority::Normal;
    QString program_;
    QStringList arguments_;
    QString commandLineText_;
    QString workingDirectory_;
    int terminateGraceMs_ = defaultTerminateGraceMs;
    bool active_ = false;
    qint64 pid_ = 0;
    QString errorText_;
    QByteArray standardError_;
    OutputLineSplitter outputLines_;
    OutputLineSplitter errorLines_;
    LineHandler onOutputLine_;
    LineHandler onErrorLine_;
    StartFailedHandler onStartFailed_;
    TerminateHandler onTerminate_;
};

} // namespace ombrel
