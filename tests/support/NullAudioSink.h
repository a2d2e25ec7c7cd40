#pragma once

// A sound device for players under test: a PulseAudio daemon of the test's own with a null sink
// (it takes sound at the real rate and throws it away), reached through PULSE_SERVER. Start it
// before anything of Qt Multimedia runs in the process: the sound devices are looked up once.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace ombrel::test {

class NullAudioSink {
public:
    NullAudioSink() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !folder_.isValid()) {
            problem_ = QStringLiteral("pulseaudio is not installed");
            return;
        }
        const QString socket = folder_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.path());
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.start(program,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--log-level=0"), QStringLiteral("-L"),
                       QStringLiteral("module-null-sink sink_name=ombrel_null"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 "
                                      "socket=") +
                           socket});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && waited.elapsed() < 5000 &&
               daemon_.state() != QProcess::NotRunning) {
            QThread::msleep(20);
        }
        if (!QFile::exists(socket)) {
            problem_ = QStringLiteral("pulseaudio did not start");
            return;
        }
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toUtf8());
        // The client library would try to start a daemon of its own on a failure.
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(writeClientConfig()));
    }

    ~NullAudioSink() {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000)) {
                daemon_.kill();
                daemon_.waitForFinished(3000);
            }
        }
    }

    bool running() const { return problem_.isEmpty(); }
    QString problem() const { return problem_; }

    // No sound device at all: PulseAudio is pointed at a socket that does not exist.
    static void noDevice() {
        qputenv("PULSE_SERVER", "unix:/nonexistent/ombrel-no-sound");
        qputenv("PULSE_CLIENTCONFIG", "/nonexistent/ombrel-no-client.conf");
    }

private:
    QString writeClientConfig() const {
        const QString path = folder_.filePath(QStringLiteral("client.conf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("autospawn = no\n");
        }
        return path;
    }

    QTemporaryDir folder_;
    QProcess daemon_;
    QString problem_;
};

} // namespace ombrel::test
