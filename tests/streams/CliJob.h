#pragma once

// Whole jobs through the built ombrel-cli and the companions of the program folder, with
// settings and application data of the test's own, and what they leave: the output as ffprobe
// sees it and the messages of the job log.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `ombrel-cli encode` with `arguments` in `home` (its configuration and data folders are
// made there), waiting at most `timeoutMs`.
inline CliRun runEncode(const QTemporaryDir& home, const QStringList& arguments,
                        int timeoutMs = 300000) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("OMBREL_PROGRAM_DIR", OMBREL_PROGRAM_DIR);
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(home.path());
    cli.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"), QStringList{"encode"} + arguments);
    CliRun result;
    if (!cli.waitForFinished(timeoutMs) || cli.exitStatus() != QProcess::NormalExit) {
        cli.kill();
        cli.waitForFinished();
        ADD_FAILURE() << "ombrel-cli did not end normally";
        return result;
    }
    result.exitCode = cli.exitCode();
    result.out = QString::fromUtf8(cli.readAllStandardOutput());
    result.err = QString::fromUtf8(cli.readAllStandardError());
    return result;
}

// One stream of a file as ffprobe reads it, its frames counted.
struct ProbedStream {
    QString type; // "video", "audio"
    QString codec;
    QString tag;
    double duration = 0; // seconds
    qint64 frames = 0;
};

inline std::vector<ProbedStream> probeStreams(const QString& file) {
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-count_frames", "-show_entries",
                   "stream=codec_type,codec_name,codec_tag_string,duration,nb_read_frames,"
                   "nb_frames,sample_rate",
                   "-of", "json", file});
    EXPECT_TRUE(ffprobe.waitForFinished(300000));
    std::vector<ProbedStream> streams;
    const QJsonArray found = QJsonDocument::fromJson(ffprobe.readAllStandardOutput())
                                 .object()
                                 .value("streams")
                                 .toArray();
    for (const QJsonValue& value : found) {
        const QJsonObject stream = value.toObject();
        // PCM in an AVI has no duration of its own: its length counts samples.
        const double sampleRate = stream.value("sample_rate").toString().toDouble();
        const double duration = stream.contains("duration") || sampleRate <= 0
                                    ? stream.value("duration").toString().toDouble()
                                    : stream.value("nb_frames").toString().toDouble() / sampleRate;
        streams.push_back({stream.value("codec_type").toString(),
                           stream.value("codec_name").toString(),
                           stream.value("codec_tag_string").toString(), duration,
                           stream.value("nb_read_frames").toString().toLongLong()});
    }
    return streams;
}

// The message lines of a job log ("**<date time>**  <message>"), without their stamps.
inline QStringList logMessages(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n")) {
        const qsizetype mark = line.indexOf("**  ");
        if (line.startsWith("**") && mark > 0) {
            messages << line.mid(mark + 4);
        }
    }
    return messages;
}

} // namespace ombrel::test
