// The preview's figures, each beside its goal, in one run:
//  1. 60 s of a 720x576 25 fps clip with crop + resize + borders + logo + ASS subtitles, played
//     through by the player with PulseAudio's null sink as the sound device: dropped frames,
//     the 95th percentile of the frame interval's deviation, the sound/picture offset, the
//     processor load of the whole program;
//  2. the same chain's throughput in the frame server against the ffmpeg program's own filters
//     (crop, scale lanczos, pad, overlay, subtitles) on the same clip, the median of interleaved
//     runs: once with every processor allowed to both sides (each picks its own threads), once
//     with both sides held to one processor;
//  3. from the click on "Preview" to the splash painted and to the first frame; a seek; Stop;
//     closing; 20 open/close cycles (memory, threads, file descriptors).
// Needs a display: `xvfb-run -a build/bench_preview [--seconds N] [--rounds N] [--throughput]`;
// --throughput measures the chain's throughput alone (2), on the script the Preview button wrote.

#include "app/QuietServices.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "gui/preview/FrameWidget.h"
#include "gui/preview/PlayerControlNames.h"
#include "gui/preview/PreviewPlayerWindow.h"
#include "registry/Registry.h"
#include "support/NullAudioSink.h"
#include "support/WaitUntil.h"

#include "avs/api/FrameServerLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace ombrel;

namespace {

// The sound daemon of the run, ended on a failure too (std::exit unwinds no stack).
std::unique_ptr<test::NullAudioSink> soundDaemon;

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "bench_preview: %s\n", qPrintable(text));
    soundDaemon.reset();
    std::exit(1);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, std::size_t(p / 100.0 * values.size()));
    return values[at];
}

double median(std::vector<double> values) {
    return percentile(std::move(values), 50);
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

int entries(const char* folder) {
    return int(QDir(QString::fromLatin1(folder))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .size());
}

void runFfmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-y", "-v", "error"} + arguments);
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        fail("ffmpeg failed: " + QString::fromLocal8Bit(ffmpeg.readAll()));
    }
}

// The ffmpeg program's filter chains for the preview's pictures.
enum class FfmpegChain {
    // The same pictures as the preview script: crop and resize in YUV, then the same conversion
    // to RGB (bicubic, chroma for every pixel, accurate rounding, as ConvertToRGB makes it), the
    // borders, the logo at the script's opacity (125 of 255) and the subtitles in RGB.
    SamePictures,
    // Everything in YUV and libswscale's default conversion to RGB at the end: less work, and
    // pictures that differ from the preview's in their colour edges.
    YuvThroughout,
};

QString ffmpegFilters(const QString& subtitles, FfmpegChain kind) {
    return kind == FfmpegChain::SamePictures
               ? QStringLiteral("[0:v]crop=704:432:8:72,scale=640:352:flags=lanczos,"
                                "scale=flags=bicubic+full_chroma_int+full_chroma_inp+accurate_rnd,"
                                "format=bgra,pad=640:480:0:64[v];"
                                "[1:v]format=bgra,colorchannelmixer=aa=0.49[logo];"
                                "[v][logo]overlay=0:0:format=rgb,subtitles=filename='%1',"
                                "format=bgra")
                     .arg(subtitles)
               : QStringLiteral(
                     "[0:v]crop=704:432:8:72,scale=640:352:flags=lanczos,pad=640:480:0:64[v];"
                     "[v][1:v]overlay=0:0,subtitles=filename='%1',format=bgra")
                     .arg(subtitles);
}

// The ffmpeg program's wall time for a filter chain over the clip, from -benchmark.
double ffmpegChainSeconds(const QString& clip, const QString& logo, const QString& subtitles,
                          FfmpegChain kind) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    const QString chain = ffmpegFilters(subtitles, kind);
    QStringList arguments{"-nostdin", "-hide_banner", "-nostats", "-benchmark"};
    arguments << "-i" << clip << "-i" << logo << "-filter_complex" << chain << "-an"
              << "-f"
              << "null"
              << "-";
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    ffmpeg.waitForFinished(-1);
    const QString text = QString::fromLocal8Bit(ffmpeg.readAll());
    const qsizetype real = text.indexOf(QStringLiteral("rtime="));
    if (ffmpeg.exitCode() != 0 || real < 0) {
        fail("ffmpeg's chain failed: " + text);
    }
    return text.mid(real + 6).section(u's', 0, 0).toDouble();
}

// The frame server's wall time for every frame of the script, as the player asks for them.
double serverChainSeconds(const QString& script, int& frames) {
    avs::FrameServerLibrary library;
    std::string error;
    if (!library.load((folders::programFolder() + "/libombrel-avs.so").toStdString(), error)) {
        fail(QString::fromStdString(error));
    }
    QElapsedTimer clock;
    clock.start();
    auto clip = library.server().openScript(script.toStdString(), error);
    if (!clip) {
        fail(QString::fromStdString(error));
    }
    frames = clip->videoInfo().frameCount;
    avs::FrameView view;
    for (int n = 0; n < frames; ++n) {
        if (!clip->getFrame(n, avs::PixelFormat::Rgb32, view, error)) {
            fail(QString::fromStdString(error));
        }
    }
    return clock.nsecsElapsed() / 1e9;
}

// Frame n of the script as BGRA bytes, rows packed.
QByteArray serverFrame(const QString& script, int n) {
    avs::FrameServerLibrary library;
    std::string error;
    if (!library.load((folders::programFolder() + "/libombrel-avs.so").toStdString(), error)) {
        fail(QString::fromStdString(error));
    }
    auto clip = library.server().openScript(script.toStdString(), error);
    avs::FrameView view;
    if (!clip || !clip->getFrame(n, avs::PixelFormat::Rgb32, view, error)) {
        fail(QString::fromStdString(error));
    }
    QByteArray pixels;
    for (int row = 0; row < view.height; ++row) {
        pixels.append(reinterpret_cast<const char*>(view.planes[0]) +
                          static_cast<std::ptrdiff_t>(row) * view.strides[0],
                      view.width * 4);
    }
    return pixels;
}

// Frame n of an ffmpeg chain as BGRA bytes.
QByteArray ffmpegFrame(const QString& clip, const QString& logo, const QString& subtitles,
                       FfmpegChain kind, int n) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-i", clip, "-i", logo, "-filter_complex",
                  ffmpegFilters(subtitles, kind) + QStringLiteral(",select=eq(n\\,%1)").arg(n),
                  "-frames:v", "1", "-an", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    ffmpeg.waitForFinished(-1);
    if (ffmpeg.exitCode() != 0) {
        fail("ffmpeg's frame failed: " + QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
    }
    return ffmpeg.readAllStandardOutput();
}

// The PSNR of the colour channels of two BGRA pictures of the same size, in dB.
double picturePsnr(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size() || a.isEmpty()) {
        return 0;
    }
    double squares = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i % 4 != 3) {
            const double d = double(std::uint8_t(a[i])) - double(std::uint8_t(b[i]));
            squares += d * d;
        }
    }
    const double mean = squares / (a.size() / 4 * 3);
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// Holds the calling thread to one processor while it lives. Threads it starts and programs it
// runs meanwhile inherit that, so both sides of a comparison get the same single processor.
class OneProcessor {
public:
    OneProcessor() {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof before_, &before_); }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t before_{};
};

int allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    return CPU_COUNT(&allowed);
}

QByteArray loadAverages() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').mid(0, 3).join(' ')
                                          : QByteArray("unknown");
}

void writeLogo(const QString& path) {
    QImage logo(96, 48, QImage::Format_RGB888);
    logo.fill(QColor(40, 90, 200));
    QPainter painter(&logo);
    painter.fillRect(8, 8, 80, 32, QColor(250, 220, 40));
    painter.end();
    if (!logo.save(path, "BMP")) {
        fail("cannot write " + path);
    }
}

void writeSubtitles(const QString& path, int seconds) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail("cannot write " + path);
    }
    QByteArray text = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
                      "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, "
                      "SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, "
                      "StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                      "Alignment, MarginL, MarginR, MarginV, Encoding\n"
                      "Style: Default,DejaVu Sans,20,&H00FFFFFF,&H000000FF,&H00000000,"
                      "&H80000000,0,0,0,0,100,100,0,0,1,2,1,2,10,10,10,1\n\n"
                      "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                      "MarginV, Effect, Text\n";
    for (int s = 0; s + 2 <= seconds; s += 3) {
        text += QStringLiteral("Dialogue: 0,0:%1:%2.00,0:%1:%3.00,Default,,0,0,0,,Line %4 of "
                               "the benchmark's subtitles\n")
                    .arg(s / 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60 + 2, 2, 10, QLatin1Char('0'))
                    .arg(s / 3 + 1)
                    .toUtf8();
    }
    file.write(text);
}

// Records when the preview's windows are shown and first painted.
class PreviewWindowsWatch : public QObject {
public:
    explicit PreviewWindowsWatch(QElapsedTimer& clock) : clock_(clock) {
        qApp->installEventFilter(this);
    }
    // Runs once the player is up, from its own modal loop.
    std::function<void(PreviewPlayerWindow&)> playerShown;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && playerShown &&
            watched->objectName() == QLatin1String(playercontrols::playerWindow)) {
            auto* player = static_cast<PreviewPlayerWindow*>(watched);
            QTimer::singleShot(0, player, [run = std::move(playerShown), player] { run(*player); });
            playerShown = nullptr;
        }
        if (event->type() == QEvent::Paint && splashPaintedMs < 0 &&
            watched->objectName() == QLatin1String(playercontrols::splashWindow)) {
            splashPaintedMs = clock_.nsecsElapsed() / 1e6;
        }
        if (event->type() == QEvent::Paint && firstFrameMs < 0 &&
            watched->objectName() == QLatin1String(playercontrols::picture) &&
            static_cast<FrameWidget*>(watched)->frameNumber() >= 0) {
            firstFrameMs = clock_.nsecsElapsed() / 1e6;
        }
        return false;
    }
    double splashPaintedMs = -1;
    double firstFrameMs = -1;

private:
    QElapsedTimer& clock_;
};

// Lets finished threads end and freed memory go back to the system before a reading.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    malloc_trim(0);
}

void row(const QByteArray& figure, double measured, const char* unit, const char* goal, bool met) {
    std::printf("%-58s %10.2f %-4s %-14s %s\n", figure.constData(), measured, unit, goal,
                met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char* argv[]) {
    int seconds = 60;
    int rounds = 5;
    bool throughputOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(5, atoi(argv[++i]));
        } else if (qstrcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, atoi(argv[++i]));
        } else if (qstrcmp(argv[i], "--throughput") == 0) {
            throughputOnly = true;
        }
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    if (qEnvironmentVariableIsEmpty("OMBREL_PROGRAM_DIR")) {
        qputenv("OMBREL_PROGRAM_DIR", OMBREL_PROGRAM_DIR);
    }
    // The sound device comes first: Qt looks the devices up once.
    soundDaemon = std::make_unique<test::NullAudioSink>();
    if (!soundDaemon->running()) {
        fail(soundDaemon->problem());
    }
    QApplication app(argc, argv);

    std::fprintf(stderr, "making a %d s 720x576 MPEG-4 AVI with MP3 sound...\n", seconds);
    const QString clip = home.filePath("film.avi");
    runFfmpeg({"-f",   "lavfi", "-i",    "testsrc2=size=720x576:rate=25,noise=alls=10:allf=t",
               "-f",   "lavfi", "-i",    "sine=frequency=440:sample_rate=48000",
               "-ac",  "2",     "-t",    QString::number(seconds),
               "-c:v", "mpeg4", "-vtag", "XVID",
               "-b:v", "1800k", "-g",    "250",
               "-bf",  "0",     "-c:a",  "libmp3lame",
               "-b:a", "128k",  clip});
    const QString logo = home.filePath("logo.bmp");
    writeLogo(logo);
    const QString subtitles = home.filePath("film.ass");
    writeSubtitles(subtitles, seconds);

    QuietServices quiet;
    MainWindow window(quiet.services());
    window.show();
    window.openHandedOver({clip});
    WindowContext& context = window.context();
    if (!context.source().isLoaded()) {
        fail("the clip was not accepted as a source");
    }
    // Crop to 704x432, resize to 640x352, borders to 640x480, a logo and the ASS subtitles.
    Registry& settings = context.settings();
    const QString cropping = QStringLiteral("Software\\Ombrel\\Cropping");
    for (const auto& [name, value] :
         {std::pair{"CropLeft", 8}, std::pair{"CropTop", 72}, std::pair{"CropRight", 8},
          std::pair{"CropBottom", 72}, std::pair{"CropWidth", 704}, std::pair{"CropHeight", 432}}) {
        settings.writeDWord(cropping, QLatin1String(name), value);
    }
    settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), QStringLiteral("Width"), 640);
    settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), QStringLiteral("Height"),
                        352);
    window.findChild<QCheckBox*>(controls::bordersCheckBox)->setChecked(true);
    window.findChild<QCheckBox*>(controls::logoCheckBox)->setChecked(true);
    window.findChild<QLineEdit*>(controls::logoPathField)->setText(logo);
    window.findChild<QCheckBox*>(controls::subtitlesCheckBox)->setChecked(true);
    window.findChild<QLineEdit*>(controls::subtitlesPathField)->setText(subtitles);

    // --- 1 and 3: the click, the splash, the first frame, playing through, seek, Stop, close.
    QElapsedTimer clock;
    PreviewWindowsWatch watch(clock);
    struct Played {
        PlaybackStats stats;
        double wall = 0;
        double processor = 0;
        double seekMs = -1;
        double stopMs = -1;
        double closeMs = -1;
        int frames = 0;
        bool sound = false;
    } played;
    watch.playerShown = [&](PreviewPlayerWindow& shown) {
        PreviewPlayerWindow* player = &shown;
        if (throughputOnly) {
            player->close();
            return;
        }
        played.frames = player->clip().frameCount;
        played.sound = player->hasSound();
        std::fprintf(stderr, "playing %d frames%s...\n", played.frames,
                     played.sound ? " with sound" : " WITHOUT sound");
        const double processorBefore = processorSeconds();
        QElapsedTimer wall;
        wall.start();
        test::waitUntil([&] { return !player->playing(); }, (seconds + 30) * 1000);
        played.wall = wall.nsecsElapsed() / 1e9;
        played.processor = processorSeconds() - processorBefore;
        played.stats = player->stats();

        const int target = played.frames / 3;
        QElapsedTimer timed;
        timed.start();
        player->seek(target);
        test::waitUntil([&] { return player->currentFrame() == target; }, 5000);
        played.seekMs = timed.nsecsElapsed() / 1e6;

        player->togglePlay();
        test::waitUntil([&] { return player->currentFrame() > target + 10; }, 5000);
        timed.restart();
        player->findChild<QPushButton*>(playercontrols::stopButton)->click();
        test::waitUntil([&] { return player->currentFrame() == 0; }, 5000);
        played.stopMs = timed.nsecsElapsed() / 1e6;

        timed.restart();
        player->close();
        played.closeMs = timed.nsecsElapsed() / 1e6;
    };
    clock.start();
    window.findChild<QPushButton*>(controls::previewButton)->click();
    const QString script = QDir(folders::previewFolder()).filePath(QStringLiteral("preview.avs"));

    // --- 3: 20 open/close cycles of the player.
    long rssBefore = 0;
    long rssAfter = 0;
    int threadsBefore = 0;
    int threadsAfter = 0;
    int filesBefore = 0;
    int filesAfter = 0;
    if (!throughputOnly) {
        std::fprintf(stderr, "20 open/close cycles...\n");
        const auto cycle = [&] {
            PreviewPlayerWindow player(quiet.messages(), &window);
            if (!player.load(script)) {
                fail("the player did not load " + script);
            }
            player.show();
            test::waitUntil([&] { return player.currentFrame() >= 2; }, 10000);
            player.close();
        };
        cycle();
        settle();
        rssBefore = statusKilobytes("VmRSS:");
        threadsBefore = entries("/proc/self/task");
        filesBefore = entries("/proc/self/fd");
        for (int i = 0; i < 20; ++i) {
            cycle();
        }
        settle();
        rssAfter = statusKilobytes("VmRSS:");
        threadsAfter = entries("/proc/self/task");
        filesAfter = entries("/proc/self/fd");
    }

    // --- 2: the chain's throughput, the median of interleaved runs, so that a change in the
    // machine's load touches both sides alike.
    std::fprintf(stderr, "the chain's throughput: frame server and ffmpeg, %d rounds...\n", rounds);
    const QByteArray loadBefore = loadAverages();
    // A frame with the logo and a subtitle line on it shows how alike the pictures are.
    const int comparedFrame = 100;
    const QByteArray ours = serverFrame(script, comparedFrame);
    const double samePsnr = picturePsnr(
        ours, ffmpegFrame(clip, logo, subtitles, FfmpegChain::SamePictures, comparedFrame));
    const double yuvPsnr = picturePsnr(
        ours, ffmpegFrame(clip, logo, subtitles, FfmpegChain::YuvThroughout, comparedFrame));
    std::vector<double> server;
    std::vector<double> ffmpeg;
    std::vector<double> ffmpegYuv;
    std::vector<double> serverOneProcessor;
    std::vector<double> ffmpegOneProcessor;
    std::vector<double> ffmpegYuvOneProcessor;
    int frames = 0;
    for (int round = 0; round < rounds; ++round) {
        server.push_back(serverChainSeconds(script, frames));
        ffmpeg.push_back(ffmpegChainSeconds(clip, logo, subtitles, FfmpegChain::SamePictures));
        ffmpegYuv.push_back(ffmpegChainSeconds(clip, logo, subtitles, FfmpegChain::YuvThroughout));
        const OneProcessor pinned;
        serverOneProcessor.push_back(serverChainSeconds(script, frames));
        ffmpegOneProcessor.push_back(
            ffmpegChainSeconds(clip, logo, subtitles, FfmpegChain::SamePictures));
        ffmpegYuvOneProcessor.push_back(
            ffmpegChainSeconds(clip, logo, subtitles, FfmpegChain::YuvThroughout));
    }
    const auto throughputRows = [&] {
        std::printf("processors allowed: %d; machine load (1, 5, 15 min) before the throughput "
                    "runs: %s, after: %s\n",
                    allowedProcessors(), loadBefore.constData(), loadAverages().constData());
        std::printf("threads: each side picks its own on every processor (FFmpeg's decoder "
                    "threads on both; ffmpeg's filter graph threads as well); pinned: the "
                    "whole process held to one processor\n");
        std::printf("ffmpeg, same pictures: crop, scale lanczos, the same bicubic full-chroma "
                    "conversion to RGB, pad, overlay and subtitles in RGB; ffmpeg, YUV "
                    "throughout: its default conversion to RGB at the end\n");
        std::printf("frame %d against the frame server's, PSNR: ffmpeg same pictures %.1f dB, "
                    "ffmpeg YUV throughout %.1f dB\n",
                    comparedFrame, samePsnr, yuvPsnr);
        std::printf("median of %d interleaved runs of %d frames\n", rounds, frames);
        std::printf("%-58s %10s %-4s %-14s\n", "figure", "measured", "", "goal");
        const struct {
            const char* name;
            const std::vector<double>& server;
            const std::vector<double>& ffmpeg;
            const std::vector<double>& ffmpegYuv;
        } settings[] = {
            {"", server, ffmpeg, ffmpegYuv},
            {" on one processor", serverOneProcessor, ffmpegOneProcessor, ffmpegYuvOneProcessor},
        };
        for (const auto& setting : settings) {
            const double ours = median(setting.server);
            const double same = median(setting.ffmpeg);
            const double yuv = median(setting.ffmpegYuv);
            const QByteArray name = setting.name;
            row("chain throughput" + name + ", frame server", frames / ours, "fps", "(shown)",
                true);
            row("chain throughput" + name + ", ffmpeg same pictures", frames / same, "fps",
                "(shown)", true);
            row("chain throughput" + name + ", ffmpeg YUV throughout", frames / yuv, "fps",
                "(shown)", true);
            const bool goalRow = setting.name[0] == '\0';
            // The goal is set against ffmpeg's own chain as a user would write it, which stays
            // in YUV; the same-picture chain shows how much of the gap is the RGB conversion.
            row("ratio" + name + ", frame server / ffmpeg YUV throughout", yuv / ours, "x",
                goalRow ? ">= 1.0 x" : "(shown)", !goalRow || yuv / ours >= 1.0);
            row("ratio" + name + ", frame server / ffmpeg same pictures", same / ours, "x",
                "(shown)", true);
        }
    };
    if (throughputOnly) {
        std::printf("clip: %d s 720x576 25 fps MPEG-4 + MP3; script:\n", seconds);
        QFile scriptFile(script);
        if (scriptFile.open(QIODevice::ReadOnly)) {
            std::printf("%s\n", scriptFile.readAll().constData());
        }
        throughputRows();
        soundDaemon.reset();
        return 0;
    }

    // --- The figures.
    std::vector<double> jitterMs;
    const std::vector<qint64>& at = played.stats.presentedAtUs;
    for (std::size_t i = 1; i < at.size(); ++i) {
        jitterMs.push_back(std::abs((at[i] - at[i - 1]) / 1000.0 - 40.0));
    }
    std::vector<double> offsetsMs;
    for (qint64 offset : played.stats.avOffsetsUs) {
        offsetsMs.push_back(offset / 1000.0);
    }
    const double worstOffset =
        offsetsMs.empty()
            ? 1e9
            : std::max(std::abs(*std::min_element(offsetsMs.begin(), offsetsMs.end())),
                       std::abs(*std::max_element(offsetsMs.begin(), offsetsMs.end())));
    const double droppedPercent =
        played.frames > 0 ? 100.0 * played.stats.dropped / played.frames : 100;
    const double cores = played.wall > 0 ? played.processor / played.wall : 0;

    std::printf("clip: %d s 720x576 25 fps MPEG-4 + MP3; chain: Crop(8, 72, -8, -72) + "
                "LanczosResize(640,352) + ConvertToRGB + AddBorders(0,64,0,64) + logo + ASS\n",
                seconds);
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly)) {
        std::printf("machine load at the end (1, 5, 15 min): %s",
                    load.readAll().split(' ').mid(0, 3).join(' ').append('\n').constData());
    }
    throughputRows();
    std::printf("sound device: %s; frames presented %d of %d, dropped %d\n",
                played.sound ? "PulseAudio null sink" : "none", played.stats.presented,
                played.frames, played.stats.dropped);
    std::printf("%-58s %10s %-4s %-14s\n", "figure", "measured", "", "goal");
    row("dropped frames", droppedPercent, "%", "< 0.5 %", droppedPercent < 0.5);
    row("frame interval jitter, 95th percentile", percentile(jitterMs, 95), "ms", "< 5 ms",
        percentile(jitterMs, 95) < 5);
    row("sound/picture offset, worst", worstOffset, "ms", "within 40 ms", worstOffset <= 40);
    row("sound/picture offset, median", median(offsetsMs), "ms", "(shown)", true);
    row("processor load while playing", cores, "core", "< 1 core", cores < 1);
    row("click to splash painted", watch.splashPaintedMs, "ms", "< 100 ms",
        watch.splashPaintedMs >= 0 && watch.splashPaintedMs < 100);
    row("click to first frame painted", watch.firstFrameMs, "ms", "< 1500 ms",
        watch.firstFrameMs >= 0 && watch.firstFrameMs < 1500);
    row("seek to a new frame", played.seekMs, "ms", "< 200 ms", played.seekMs < 200);
    row("Stop", played.stopMs, "ms", "< 200 ms", played.stopMs < 200);
    row("close", played.closeMs, "ms", "< 300 ms", played.closeMs < 300);
    row("20 open/close cycles: memory growth", (rssAfter - rssBefore) / 1024.0, "MB", "< 10 MB",
        rssAfter - rssBefore < 10 * 1024);
    // Fewer threads or descriptors afterwards than before (threads of the program that ended in
    // the meantime) leaves nothing behind either.
    row("20 open/close cycles: threads left", std::max(0, threadsAfter - threadsBefore), "", "0",
        threadsAfter <= threadsBefore);
    row("20 open/close cycles: file descriptors left", std::max(0, filesAfter - filesBefore), "",
        "0", filesAfter <= filesBefore);
    soundDaemon.reset();
    return 0;
}
