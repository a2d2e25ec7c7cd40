#pragma once

// Real AVI clips, made at test time by the ffmpeg program in a temporary folder.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel::test {

class ClipFolder {
public:
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Runs ffmpeg with `arguments` and the output file `name`; empty when ffmpeg failed (the
    // test has then been marked failed too).
    QString generate(const QString& name, const QStringList& arguments) const {
        const QString output = path(name);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} +
                                                   arguments + QStringList{output});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
            ffmpeg.exitCode() != 0) {
            ADD_FAILURE() << "ffmpeg failed for " << name.toStdString() << ": "
                          << ffmpeg.readAll().toStdString();
            return {};
        }
        return output;
    }

private:
    QTemporaryDir folder_;
};

// Inputs for ffmpeg: a test picture and sine tones, `seconds` long.
inline QStringList testPicture(int seconds = 2, const QString& size = QStringLiteral("160x120"),
                               int rate = 25) {
    return {"-f", "lavfi",
            "-t", QString::number(seconds),
            "-i", QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(rate)};
}

inline QStringList sineTone(int seconds = 2, int sampleRate = 44100, int frequency = 440) {
    return {
        "-f", "lavfi",
        "-t", QString::number(seconds),
        "-i", QStringLiteral("sine=frequency=%1:sample_rate=%2").arg(frequency).arg(sampleRate)};
}

} // namespace ombrel::test
