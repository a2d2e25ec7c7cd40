#pragma once

// Clips for the picture tools' tests, made with the ffmpeg program: XviD AVIs of a chosen size
// and picture, the frames FFmpeg itself decodes from them, and a home of the test's own.

#include "picture/ToolPreview.h"
#include "platform/ScopedEnvironment.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace ombrel::test {

inline QApplication& pictureToolsApplication() {
    static int argc = 1;
    static char name[] = "ombrel-pictools-test";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

inline bool runFfmpeg(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(120000)) {
        return false;
    }
    if (output) {
        *output = ffmpeg.readAllStandardOutput();
    }
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// An XviD AVI of `frames` frames from a lavfi source graph (e.g. "testsrc2=s=630x120:r=25").
inline bool makeXvidClip(const QString& path, const QString& graph, int frames) {
    return runFfmpeg({"-f", "lavfi", "-i", graph, "-frames:v", QString::number(frames), "-c:v",
                      "libxvid", "-q:v", "2", "-pix_fmt", "yuv420p", path});
}

// Frame `frame` of the clip as FFmpeg decodes it, in the frame server's colours (BGR bytes).
inline QImage ffmpegFrame(const QString& path, int frame, int width, int height) {
    QByteArray bytes;
    if (!runFfmpeg({"-i", path, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(frame), "-frames:v",
                    "1", "-f", "rawvideo", "-pix_fmt", "bgr24", "-"},
                   &bytes) ||
        bytes.size() != qsizetype(width) * height * 3) {
        return {};
    }
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), bytes.constData() + qsizetype(y) * width * 3,
                    std::size_t(width) * 3);
    }
    return image;
}

// The peak signal-to-noise ratio of the luma of two pictures of one size, in dB (infinity when
// equal). Luma alone: the frame server and FFmpeg may fill in chroma between samples differently.
inline double psnr(const QImage& a, const QImage& b) {
    const auto luma = [](const uchar* bgr) {
        return 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
    };
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            const double d = luma(p + 3 * x) - luma(q + 3 * x);
            squares += d * d;
        }
    }
    const double mean = squares / (double(a.width()) * a.height());
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

// A test with its own data folder, settings and message boxes, clips in a folder of its own, and
// the previews its tool asked for.
class PictureToolTest : public testing::Test {
protected:
    PictureToolTest() { pictureToolsApplication(); }

    QString clip(const QString& name) const { return home_.filePath(name); }
    // The "Preview" button's runner for a tool under test: it keeps each tool's live values.
    PreviewRunner recordingRunner() {
        return [this](const ToolPreview& live) { previews_.append(live); };
    }
    template <class T> static T* control(QWidget* window, const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir home_;
    ScopedEnvironment data_{"XDG_DATA_HOME", home_.filePath("data").toUtf8()};
    ScopedEnvironment ownData_{"OMBREL_DATA_DIR", QByteArray()};
    Registry settings_{RegistryRoot::CurrentUser, home_.filePath("user.reg")};
    ScriptedMessages messages_;
    QList<ToolPreview> previews_;
};

} // namespace ombrel::test
