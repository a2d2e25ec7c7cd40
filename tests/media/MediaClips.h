#pragma once

// Helpers for clips in containers other than AVI, made at test time by the ffmpeg program.

#include "source/TestClips.h"

#include <QFile>
#include <QProcess>
#include <QSet>

namespace ombrel::test {

// Whether the ffmpeg program has the encoder; its list is read once.
inline bool ffmpegHasEncoder(const QString& name) {
    static const QSet<QString> encoders = [] {
        QSet<QString> found;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-encoders"});
        if (!ffmpeg.waitForFinished(60000)) {
            return found;
        }
        for (const QByteArray& line : ffmpeg.readAllStandardOutput().split('\n')) {
            // " V....D libx264   libx264 H.264 ..."
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 2 && words[0].size() == 6) {
                found.insert(QString::fromLatin1(words[1]));
            }
        }
        return found;
    }();
    return encoders.contains(name);
}

// The first missing encoder of `names`; empty when ffmpeg has them all.
inline QString missingEncoder(const QStringList& names) {
    for (const QString& name : names) {
        if (!ffmpegHasEncoder(name)) {
            return name;
        }
    }
    return {};
}

// Skips the test, saying why, when the ffmpeg program lacks an encoder its clips need.
#define OMBREL_SKIP_WITHOUT_ENCODERS(...)                                                          \
    if (const QString missing = ::ombrel::test::missingEncoder(QStringList{__VA_ARGS__});          \
        !missing.isEmpty())                                                                        \
    GTEST_SKIP() << "ffmpeg has no " << missing.toStdString() << " encoder"

// A suite whose tests share one folder of generated clips.
class ClipSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { clips = new ClipFolder; }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }
    static inline ClipFolder* clips = nullptr;
};

inline bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A copy of the file's first `fraction` of bytes, as a download or a copy broken off leaves it.
inline QString cutCopy(const QString& path, const QString& copy, double fraction) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = source.read(qint64(double(source.size()) * fraction));
    return writeText(copy, bytes) ? copy : QString();
}

inline const QByteArray subRipText = "1\n00:00:00,000 --> 00:00:01,500\nHello\n\n";

inline const QByteArray assText =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
    "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
    "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
    "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,"
    "0,0,1,1,0,2,10,10,10,1\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:01.50,Default,,0,0,0,,Hello\n";

} // namespace ombrel::test
