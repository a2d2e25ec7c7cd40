// The subtitle figures, each beside its goal, in one run:
//   xvfb-run -a build/bench_subtitles

#include "gui/subtitles/StyleEditorWindow.h"
#include "gui/subtitles/SubtitleSample.h"
#include "platform/MessagesInfo.h"
#include "registry/Registry.h"
#include "subtitles/StyleReading.h"
#include "subtitles/StyledCopy.h"
#include "subtitles/SubtitleText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace ombrel;

namespace {

// Message boxes answered at once: the files here hold a style, so none is expected.
class SilentMessages : public MessagesInfo {
public:
    // Returns Ok for any message, so a box raised during a timed open cannot hold the run waiting
    // for a click.
    MessageAnswer ask(const Message&) override { return MessageAnswer::Ok; }
};

// The CPU time of this thread: on a machine shared with other work, the part of the wall time
// that was this program's own.
double threadCpuMilliseconds() {
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's user and system time; a reading of 2 s and
    // 500000000 ns becomes 2000 + 500 = 2500 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One entry per timed run, with the wall and CPU times of a run at the same index in the two
// vectors; their medians are printed side by side.
struct Spent {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Times one call of work and returns its wall time in milliseconds; only when spent is given are
// the wall and CPU times also appended to it. The CPU reading is taken before the timer starts and
// again after the wall time is read, so the CPU span encloses the wall span.
double milliseconds(const std::function<void()>& work, Spent* spent = nullptr) {
    QElapsedTimer timer;
    const double cpuBefore = threadCpuMilliseconds();
    timer.start();
    work();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    if (spent) {
        spent->wall.push_back(wall);
        spent->cpu.push_back(threadCpuMilliseconds() - cpuBefore);
    }
    return wall;
}

// Takes the upper of the two middle values for an even count: for the 40 redraws, index 20 of the
// sorted copy. It needs at least one value; every call here passes 9 or 40.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The comparison is strict: a value equal to the goal is reported as not met.
const char* verdict(double value, double goal) {
    return value < goal ? "met" : "NOT MET";
}

// An ASS file of about `bytes` bytes: two styles, and dialogue lines alternating between them.
QString writeAss(const QString& path, qint64 bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The header declares a single style, Default, at a 640×360 play resolution; every dialogue
    // line below uses it.
    file.write("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 640\r\nPlayResY: 360\r\n\r\n"
               "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, "
               "SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
               "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
               "MarginL, MarginR, MarginV, Encoding\r\n"
               "Style: Default,DejaVu Sans,24,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,"
               "0,0,100,100,0,0,1,2,1,2,10,10,20,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, "
               "Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n");
    // Lines are appended while the file holds fewer than bytes, so it ends about one line past
    // that size.
    for (int n = 0; file.size() < bytes; ++n) {
        const int start = n * 3;
        file.write(QStringLiteral("Dialogue: 0,%1:%2:%3.00,%1:%2:%4.50,Default,,0,0,0,,Line %5 "
                                  "of the film, with a few words to read\r\n")
                       .arg(start / 3600)
                       .arg(start / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(start % 60, 2, 10, QLatin1Char('0'))
                       .arg((start + 2) % 60, 2, 10, QLatin1Char('0'))
                       .arg(n)
                       .toUtf8());
    }
    file.write("\r\n\r\n");
    return path;
}

} // namespace

// Times four things: opening the style editor, reading the styles of a 2 MB file, writing a styled
// copy of a 5 MB file, and redrawing the sample after a size change. It returns 0 whatever the
// verdicts.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir home;
    // The settings live in a registry file inside the temporary folder, so the user's own settings
    // are neither read nor changed.
    Registry settings(RegistryRoot::CurrentUser, home.filePath("user.reg"));
    SilentMessages messages;
    const QString small = writeAss(home.filePath("small.ass"), 4096);
    // 2 << 20 and 5 << 20 are 2 MB and 5 MB in bytes.
    const QString twoMb = writeAss(home.filePath("two.ass"), 2 << 20);
    const QString fiveMb = writeAss(home.filePath("five.ass"), 5 << 20);

    StyleEditorWindow::Setup setup;
    setup.settings = &settings;
    setup.messages = &messages;
    setup.previewAllowed = true;

    // Opening: the window with its font list, the file's styles read, shown and painted.
    const auto openEditor = [&](const QString& file) {
        setup.subtitlePath = file;
        // The editor is local to the lambda, so each timed open also includes building and tearing
        // down the window.
        StyleEditorWindow editor(setup);
        editor.readStyles();
        editor.show();
        editor.repaint();
        QApplication::processEvents();
    };
    // The first open is timed on its own, apart from the nine that give the median, since it may
    // carry one-time costs the later opens do not.
    const double firstOpen = milliseconds([&] { openEditor(small); });
    Spent opens;
    for (int i = 0; i < 9; ++i) {
        milliseconds([&] { openEditor(small); }, &opens);
    }

    Spent readings;
    for (int i = 0; i < 9; ++i) {
        milliseconds(
            [&] {
                // The file read and the search for style candidates, together, are what the
                // read_styles figure reports.
                const std::optional<QStringList> lines = readSubtitleLines(twoMb);
                styleCandidates(*lines, SubtitleFormat::Ass);
            },
            &readings);
    }

    Spent copies;
    for (int i = 0; i < 9; ++i) {
        milliseconds(
            [&] {
                // The style line is built from default values, and each run writes copy.ass again,
                // replacing the one before.
                writeStyledCopy(fiveMb, buildStyleLine({}, SubtitleFormat::Ass), "Default",
                                home.filePath("copy.ass"), 640, 272);
            },
            &copies);
    }

    setup.subtitlePath = small;
    // A second editor on the small file stays open through all the redraw runs.
    StyleEditorWindow editor(setup);
    editor.readStyles();
    editor.show();
    QApplication::processEvents();
    auto* size = editor.findChild<QSpinBox*>(QStringLiteral("sizeField"));
    Spent redraws;
    for (int i = 0; i < 40; ++i) {
        milliseconds(
            [&] {
                // Sizes cycle from 8 to 36, as i % 29 runs from 0 to 28; run 30 sets 8 + 1 = 9.
                // Each value differs from the one before it, so every run changes the field.
                size->setValue(8 + i % 29);
                editor.repaint();
            },
            &redraws);
    }

    std::printf("fonts in the list: %lld\n", qlonglong(subtitleFontFamilies().size()));
    std::printf("(medians; wall time, and in brackets this thread's CPU time)\n");
    std::printf("style editor open with the font list, shown and painted: first %.1f ms, then "
                "%.1f ms [%.1f ms] (goal < 300 ms: %s)\n",
                firstOpen, median(opens.wall), median(opens.cpu),
                verdict(std::max(firstOpen, median(opens.wall)), 300));
    std::printf("read_styles on a %.1f MB ASS file: %.1f ms [%.1f ms] (goal < 50 ms: %s)\n",
                double(QFile(twoMb).size()) / (1 << 20), median(readings.wall),
                median(readings.cpu), verdict(median(readings.wall), 50));
    std::printf("styled copy of a %.1f MB file: %.1f ms [%.1f ms] (goal < 200 ms: %s)\n",
                double(QFile(fiveMb).size()) / (1 << 20), median(copies.wall), median(copies.cpu),
                verdict(median(copies.wall), 200));
    // The worst redraw is printed for reference, but the verdict rests on the median only.
    std::printf("live sample redrawn and painted after a change: %.1f ms [%.1f ms], worst %.1f ms "
                "(goal < 50 ms: %s)\n",
                median(redraws.wall), median(redraws.cpu),
                *std::max_element(redraws.wall.begin(), redraws.wall.end()),
                verdict(median(redraws.wall), 50));
    return 0;
}
