// The picture tools' figures on a 720 × 576 XviD AVI, each printed beside its goal:
//  - the cropping tool opened to frame 0 shown;
//  - a random slider position to its painted frame (95th percentile);
//  - the next frame (95th percentile);
//  - an arrow press to the repainted preview (95th percentile);
//  - the bell stretch of a 720 × 576 frame on one thread (median);
//  - how far the kept part moves on the screen over 75 presses each way, on each side;
//  - Auto on 10 letterboxed clips with known bars, noise and dark scenes: exact, and never into
//    the picture.
//
//   xvfb-run -a build/bench_picture_tools

#include "gui/pictools/CroppingTool.h"
#include "gui/pictools/PictureToolNames.h"
#include "gui/pictools/PreviewWindow.h"
#include "picture/BellStretch.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <random>

using namespace ombrel;

namespace {

class SilentMessages : public MessagesInfo {
public:
    MessageAnswer ask(const Message&) override { return MessageAnswer::Ok; }
};

QTextStream out(stdout);

// Runs ffmpeg on a lavfi source graph and encodes the given number of frames with libxvid at
// quality 3 into path. It returns true only if ffmpeg finishes within 300000 ms (five minutes) and
// exits with code 0, so a timeout or a failed start gives false.
bool makeClip(const QString& path, const QString& graph, int frames) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                  "-frames:v", QString::number(frames), "-c:v", "libxvid", "-q:v", "3", path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// Nearest-rank percentile taken on a sorted copy, so the caller's order is kept. For 60 values at
// p 0.95, ceil(57) - 1 gives index 56, the 57th smallest. For 5 values at p 0.5, ceil(2.5) - 1
// gives index 2, the middle one.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at =
        std::min(values.size() - 1, std::size_t(std::ceil(p * values.size())) - 1);
    return values[at];
}

// Converts nanoseconds to fractional milliseconds, keeping resolution below one millisecond.
double milliseconds(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Prints one row: the name left-aligned in 62 columns, then the measurement with two decimals,
// then the goal and its verdict. The flush makes each row appear as soon as it is measured.
void figure(const QString& name, double measured, const QString& unit, const QString& goal,
            bool met) {
    out << qSetFieldWidth(62) << Qt::left << name << qSetFieldWidth(0)
        << QString::number(measured, 'f', 2) << ' ' << unit << "   goal " << goal
        << (met ? "   met" : "   NOT MET") << '\n';
    out.flush();
}

// The frame arrives from the worker and the preview is painted.
double showFrame(CroppingTool& tool, QSlider* slider, int frame) {
    QElapsedTimer clock;
    QEventLoop loop;
    bool painted = false;
    const auto connection = QObject::connect(&tool.frames(), &FrameFetcher::frameReady, &tool,
                                             [&](int ready, const QImage&) {
                                                 if (ready == frame) {
                                                     tool.previewWindow()->repaint();
                                                     painted = true;
                                                     loop.quit();
                                                 }
                                             });
    clock.start();
    slider->setValue(frame);
    // If the handler already ran inside setValue, its quit came before the loop existed, so exec
    // would wait with nothing left to end it.
    if (!painted) {
        loop.exec();
    }
    const double taken = milliseconds(clock);
    // Disconnecting keeps later signals away from a handler that refers to this call's loop and
    // flag.
    QObject::disconnect(connection);
    return taken;
}

} // namespace

int main(int argc, char* argv[]) {
    // Only fills in the build's program folder when the caller has not set one.
    if (!qEnvironmentVariableIsSet("OMBREL_PROGRAM_DIR")) {
        qputenv("OMBREL_PROGRAM_DIR", OMBREL_PROGRAM_DIR);
    }
    // The temporary folder holds the data home and the registry file. XDG_DATA_HOME is set before
    // QApplication is created.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    Registry settings(RegistryRoot::CurrentUser, home.filePath("user.reg"));
    SilentMessages messages;

    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    out << "load average at start: " << load.readAll().split(' ').first() << " on "
        << QThread::idealThreadCount() << " cores\n";
    const QString clip = home.filePath("clip.avi");
    // 250 frames at 25 fps make 10 s. Noise with allf=t changes on every frame, so no two frames
    // are identical.
    if (!makeClip(clip, "testsrc2=s=720x576:r=25,noise=alls=12:allf=t", 250)) {
        out << "ffmpeg could not make the clip\n";
        return 1;
    }
    const ToolSource source{"AVISource", clip, "25"};

    // Opening: the tool and its preview, frame 0 painted.
    std::vector<double> openings;
    // Each run builds, shows and force-repaints a fresh tool, then rejects it before the next run.
    // The median of 5 is the third value.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        CroppingTool tool(settings, messages, source, {}, false);
        tool.show();
        tool.previewWindow()->repaint();
        openings.push_back(milliseconds(clock));
        tool.reject();
    }
    figure("tool opened to frame 0 shown (median of 5)", percentile(openings, 0.5), "ms",
           "< 500 ms", percentile(openings, 0.5) < 500);

    // This one tool serves the slider, stepping and arrow measurements. processEvents lets its
    // showing finish before the first timing.
    CroppingTool tool(settings, messages, source, {}, false);
    tool.show();
    QApplication::processEvents();
    auto* slider = tool.findChild<QSlider*>(QString::fromLatin1(pictools::cropFrameSlider));

    // The fixed seed makes every run visit the same 60 frames. The modulo keeps them within 0 to
    // 249, the clip's frames.
    std::mt19937 random(16);
    std::vector<double> jumps;
    for (int i = 0; i < 60; ++i) {
        jumps.push_back(showFrame(tool, slider, int(random() % 250)));
    }
    figure("random slider position to painted frame (p95 of 60)", percentile(jumps, 0.95), "ms",
           "< 100 ms", percentile(jumps, 0.95) < 100);

    // Stepping one frame at a time: back to back, and at a key's repeat pace (a step every 50 ms,
    // time the worker uses to read the next frame ahead).
    for (const int pause : {0, 50}) {
        // Starting at frame 100 makes the first timed step, to 101, a neighbour.
        showFrame(tool, slider, 100);
        std::vector<double> steps;
        for (int frame = 101; frame < 161; ++frame) {
            if (pause > 0) {
                // A nested event loop waits out the pause while events keep being handled, unlike
                // a sleep.
                QEventLoop wait;
                QTimer::singleShot(pause, &wait, &QEventLoop::quit);
                wait.exec();
            }
            steps.push_back(showFrame(tool, slider, frame));
        }
        figure(pause == 0 ? QStringLiteral("next frame to painted frame, back to back (p95 of 60)")
                          : QStringLiteral("next frame to painted frame, 50 ms apart (p95 of 60)"),
               percentile(steps, 0.95), "ms", "< 20 ms", percentile(steps, 0.95) < 20);
    }
    // framesNow is called without the slider or a paint, on frames 161 to 220, which the stepping
    // above never reached.
    std::vector<double> decodes;
    for (int frame = 161; frame < 221; ++frame) {
        QElapsedTimer clock;
        clock.start();
        tool.frames().framesNow({frame});
        decodes.push_back(milliseconds(clock));
    }
    out << "  (decoding one frame through the frame server alone: median "
        << percentile(decodes, 0.5) << " ms, p95 " << percentile(decodes, 0.95) << " ms)\n";

    // Arrow presses, and where a pixel that is never cropped away lies on the screen.
    const QPoint fixedPixel(360, 288);
    // Maps the picture pixel to screen coordinates: subtract the left and top margins, multiply by
    // the preview scale, round. With a left margin of 8 and a scale of 0.5, x becomes (360 - 8) ×
    // 0.5 = 176. processEvents first applies pending moves and resizes.
    const auto screenOfFixedPixel = [&] {
        QApplication::processEvents();
        const CropMargins m = tool.margins();
        return tool.previewWindow()->mapToGlobal(
            QPoint(int(std::lround((fixedPixel.x() - m.left) * tool.scale())),
                   int(std::lround((fixedPixel.y() - m.top) * tool.scale()))));
    };
    std::vector<double> presses;
    // Largest distance on either axis, in pixels, from the starting screen position over all
    // presses.
    int drift = 0;
    const QPoint start = screenOfFixedPixel();
    // 4 sides × 2 directions × 75 presses gives the 600 timings. Pressing up first and then down
    // brings each side back.
    for (const CropSide side : {CropSide::Left, CropSide::Top, CropSide::Right, CropSide::Bottom}) {
        for (const bool up : {true, false}) {
            for (int press = 0; press < 75; ++press) {
                QElapsedTimer clock;
                clock.start();
                tool.pressArrow(side, up);
                tool.previewWindow()->repaint();
                presses.push_back(milliseconds(clock));
                const QPoint now = screenOfFixedPixel();
                drift =
                    std::max({drift, std::abs(now.x() - start.x()), std::abs(now.y() - start.y())});
            }
        }
    }
    figure("arrow press to repainted preview (p95 of 600)", percentile(presses, 0.95), "ms",
           "< 16 ms", percentile(presses, 0.95) < 16);
    figure("kept part moved on screen, 75 presses each way, 4 sides", drift, "px", "0 px",
           drift == 0);
    out << "  (preview scale " << tool.scale() << ", platform " << QGuiApplication::platformName()
        << ")\n";
    tool.reject();

    // The bell stretch alone.
    const std::vector<std::uint8_t> frame = [] {
        // 720 × 576 pixels at three bytes each, filled from a seeded generator so every run
        // stretches the same bytes.
        std::vector<std::uint8_t> bytes(720 * 576 * 3);
        std::mt19937 fill(1);
        for (auto& byte : bytes) {
            byte = std::uint8_t(fill());
        }
        return bytes;
    }();
    for (const QSize target : {QSize(640, 480), QSize(720, 656), QSize(272, 110)}) {
        // The output buffer is allocated outside the timed loop, so only the stretch itself is
        // measured.
        std::vector<std::uint8_t> stretched(std::size_t(target.width()) * target.height() * 3);
        std::vector<double> times;
        for (int run = 0; run < 15; ++run) {
            PixelRows to{target.width(), target.height(), target.width() * 3, stretched.data()};
            QElapsedTimer clock;
            clock.start();
            // PixelRows takes a non-const pointer, hence the const_cast; the row stride is the
            // width × 3.
            bellStretch(PixelRows{720, 576, 720 * 3, const_cast<std::uint8_t*>(frame.data())}, to);
            times.push_back(milliseconds(clock));
        }
        figure(QStringLiteral("bell stretch 720x576 to %1x%2, one thread (median of 15)")
                   .arg(target.width())
                   .arg(target.height()),
               percentile(times, 0.5), "ms", "< 30 ms", percentile(times, 0.5) < 30);
    }

    // Auto on letterboxed clips: bright noisy pictures, dark for their first second, in black.
    const CropMargins bars[] = {
        {0, 72, 0, 72},   {0, 0, 0, 0},     {40, 0, 40, 0},   {0, 54, 0, 60}, {0, 2, 0, 2},
        {0, 100, 0, 100}, {16, 36, 16, 36}, {8, 144, 8, 144}, {0, 88, 0, 88}, {60, 20, 60, 20}};
    int exact = 0;
    // Counts clips where any found margin exceeds its true bar, meaning picture rows or columns
    // would be cut.
    int intoPicture = 0;
    for (const CropMargins& b : bars) {
        const QString letterboxed = home.filePath("letterboxed.avi");
        // The picture is 720 or 576 minus both bars and is padded back to 720 × 576 in black at
        // the left and top offsets. For bars 0,54,0,60 a 720 × 462 picture sits at y 54 with 60
        // rows below. Brightness -0.9 darkens the first second, 25 of the 100 frames.
        const QString graph = QStringLiteral("testsrc2=s=%1x%2:r=25,noise=alls=20:allf=t,"
                                             "eq=brightness='if(lt(t,1),-0.9,0)':eval=frame,"
                                             "pad=720:576:%3:%4:black")
                                  .arg(720 - b.left - b.right)
                                  .arg(576 - b.top - b.bottom)
                                  .arg(b.left)
                                  .arg(b.top);
        if (!makeClip(letterboxed, graph, 100)) {
            out << "ffmpeg could not make a letterboxed clip\n";
            return 1;
        }
        CroppingTool crop(settings, messages, {"AVISource", letterboxed, "25"}, {}, false);
        crop.autoCrop();
        const CropMargins found = crop.margins();
        // The comparison adds 1 on a match and 0 otherwise.
        exact += found == b;
        intoPicture += found.left > b.left || found.top > b.top || found.right > b.right ||
                       found.bottom > b.bottom;
        // Only mismatches are printed, with the true and found margins in left, top, right, bottom
        // order.
        if (!(found == b)) {
            out << "  bars " << b.left << ',' << b.top << ',' << b.right << ',' << b.bottom
                << " found " << found.left << ',' << found.top << ',' << found.right << ','
                << found.bottom << '\n';
        }
        crop.reject();
    }
    figure("auto crop: letterboxed clips with exact margins (of 10)", exact, "", "10 of 10",
           exact == 10);
    figure("auto crop: clips cropped into the picture", intoPicture, "", "0", intoPicture == 0);
    return 0;
}
