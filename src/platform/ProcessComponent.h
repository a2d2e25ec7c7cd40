#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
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
// with the exit code. Every signal comes from the event loop of the thread the component lives
// in, never from inside start() or terminate(), so a receiver may start the next process.
//
// The end is always reported, exactly once per start:
// - a normal end gives the program's exit code;
// - an end by a signal (a crash, or terminate()) gives 128 + the signal number, as a shell does;
// - a program that could not be started is first reported by startFailed() with the reason, then
//   ends with failedStartExitCode.
//
// The child runs in a process group of its own, so terminate() also reaches the programs it
// started in turn, and it receives SIGTERM should this program (or the thread that started it)
// end first.
class ProcessComponent : public QObject {
    Q_OBJECT
public:
    enum class Priority { Idle, Normal, High, RealTime };

    static constexpr int failedStartExitCode = -1;
    static constexpr int defaultTerminateGraceMs = 2000;

    // The nice value a priority class stands for: 19, 0, -10, -20. When the child may not raise
    // its priority that far, it gets the nearest nice value it may set, so a start never fails
    // for lack of rights.
    static int niceValue(Priority priority);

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

    // Starts the program. Returns false, doing nothing, while an earlier start has not been
    // reported as ended; a program that cannot run is reported through the signals instead.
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

signals:
    // A line the program wrote on standard output, or on standard error, without its end.
    void outputLineRead(const QString& line);
    void errorLineRead(const QString& line);
    // The program could not be started; ended() follows.
    void startFailed(const QString& reason);
    // The run is over, with its exit code as described above; running() is false already.
    void ended(int exitCode);

private:
    using LineSignal = void (ProcessComponent::*)(const QString& line);

    void readStandardOutput();
    void readStandardError();
    void deliver(const QList<QByteArray>& lines, LineSignal lineRead);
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
};

} // namespace ombrel
