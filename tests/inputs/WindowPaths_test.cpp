// The main window, off screen, on sources and outputs whose names carry the characters users put
// in file names: the source opened as a second start hands it over, the output chosen through
// "Save AVI", "Add to queue", "Start". Each job makes the XviD AVI of the clip, or is refused with
// a box before anything is written.

#include "SharedClip.h"
#include "gui/context/ControlNames.h"
#include "gui/context/WindowContext.h"
#include "gui/main/MainWindow.h"
#include "queue/JobQueue.h"
#include "support/ScriptedMessages.h"

#include "app/QuietServices.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest/QTest>

namespace ombrel::test {
namespace {

// The clip has 100 frames because the suite's clip is 4 seconds at 25 frames a second, and every
// frame must reach the output.
constexpr int kClipFrames = 100;

// Builds one QApplication for the whole test process on the first call and hands back the same one
// on every later call. The offscreen platform is set before construction because Qt picks the
// platform when the application is built; a platform already set in the environment is left as it
// is. argc and argv are static because QApplication keeps referring to them for as long as it
// lives.
QApplication& application() {
    static int argc = 1;
    static char name[] = "window-paths-test";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

// "Save AVI" answered with one path.
class ChosenOutput : public FileChooser {
public:
    // Gives back the same path for every request, whatever the parent or the request, so "Save
    // AVI" always picks the case's output.
    QString choose(QWidget*, const Request&) override { return path; }
    QString path;
};

struct WindowCase {
    const char* title;
    const char* sourceName; // UTF-8, in a folder of the same name
    const char* outputName; // UTF-8, beside the source
    // Whether the window is expected to queue the job (true) or refuse it with a box (false).
    bool accepted;
};

void PrintTo(const WindowCase& windowCase, std::ostream* out) {
    *out << windowCase.title;
}

class WindowPaths : public SharedClipSuite<4, testing::TestWithParam<WindowCase>> {
protected:
    // Hides the base's SetUpTestSuite so that the application exists before the clip is made and
    // before any test builds a window.
    static void SetUpTestSuite() {
        application();
        makeClip("clip.avi");
    }
};

TEST_P(WindowPaths, MakeTheClipsXvidAviOrAreRefusedBeforeAnythingIsWritten) {
    ASSERT_FALSE(clip.isEmpty());
    const QString sourceName = QString::fromUtf8(GetParam().sourceName);
    // Each source lives in "films/<sourceName>", so the unusual characters are in the folder name
    // as well as in the file name.
    const QString folder = home.path("films/" + sourceName);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = folder + u'/' + sourceName + ".avi";
    const QString output = folder + u'/' + QString::fromUtf8(GetParam().outputName) + ".avi";
    ASSERT_TRUE(QFile::copy(clip, source));
    // Taken after the copy, so a refused case can check that nothing under "films" changed, and an
    // accepted case can compare the source's bytes.
    const QMap<QString, QByteArray> filmsBefore = UserHome::files(home.path("films"));
    // Between half and twice the source's size, where the window asks nothing.
    const int megabytes = int(QFileInfo(clip).size() * 0.75 / (1 << 20)) + 1;

    // The quiet services stand in for everything except messages and the file chooser. Boxes go to
    // ScriptedMessages, where they are recorded instead of shown, and "Save AVI" gets the case's
    // output path.
    QuietServices quiet;
    ScriptedMessages messages;
    ChosenOutput files;
    files.path = output;
    MainWindow::Services services = quiet.services();
    services.messages = &messages;
    services.files = &files;
    MainWindow window(services);
    window.show();
    // Hands the source over as a second start would.
    window.openHandedOver({source});
    window.findChild<QPushButton*>(controls::saveAviButton)->click();
    // The size is set after "Save AVI" has chosen the output. For example, a 1.5 MiB clip gives
    // int(1.5 × 0.75) + 1 = 2 megabytes.
    window.findChild<QComboBox*>(controls::targetSizeList)
        ->setCurrentText(QString::number(megabytes));
    window.findChild<QPushButton*>(controls::addToQueueButton)->click();

    // A refused case must leave no queued job, show a box naming the bad character as its last
    // message, leave "films" unchanged, and leave the jobs folder empty.
    if (!GetParam().accepted) {
        EXPECT_EQ(window.context().queue().jobCount(), 0);
        ASSERT_FALSE(messages.asked().isEmpty());
        EXPECT_TRUE(
            messages.asked().last().text.contains("contains a double quote or a line break"))
            << messages.asked().last().text.toStdString();
        UserHome::expectSameFiles(UserHome::files(home.path("films")), filmsBefore);
        EXPECT_EQ(UserHome::entries(home.jobsFolder()), QStringList());
        return;
    }

    ASSERT_EQ(window.context().queue().jobCount(), 1);
    window.findChild<QPushButton*>(controls::startButton)->click();
    // qWaitFor keeps processing events while it polls, so the job can run in the window's own
    // event loop; the wait gives up after five minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.context().jobInProgress(); }, 300000));
    EXPECT_EQ(window.context().queue().statusAt(0), JobStatus::Done);
    // Any box at all during an accepted job counts as a failure.
    for (const Message& message : messages.asked()) {
        ADD_FAILURE() << "asked: " << message.text.toStdString();
    }

    const QJsonArray streams = UserHome::probe(output).value("streams").toArray();
    ASSERT_EQ(streams.size(), 2) << output.toStdString();
    EXPECT_EQ(streams[0].toObject().value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(streams[0].toObject().value("nb_read_frames").toString(),
              QString::number(kClipFrames));
    EXPECT_EQ(streams[1].toObject().value("codec_name").toString(), "mp3");
    // The output must be within 5% of the size asked for. With 2 megabytes, that is between 1.9
    // and 2.1 MiB.
    EXPECT_NEAR(double(QFileInfo(output).size()) / (1024 * 1024), megabytes, megabytes * 0.05);
    // The keys of files(folder) are relative to the source's folder, and those of filmsBefore are
    // relative to "films", so the old key needs the "<sourceName>/" prefix.
    EXPECT_EQ(UserHome::files(folder).value(QFileInfo(source).fileName()),
              filmsBefore.value(sourceName + u'/' + QFileInfo(source).fileName()));
}

// Two cases are accepted; the other four put a double quote or a line feed in either the source or
// the output.
INSTANTIATE_TEST_SUITE_P(
    UnusualPaths, WindowPaths,
    testing::Values(WindowCase{"BlanksCommasQuotesBackslashesLetters", "Vidéos, l'été  a\\b 東京",
                               "Vidéos, l'été  a\\b 東京 %1 new", true},
                    WindowCase{"LeadingDashes", "--film", "-film_new", true},
                    WindowCase{"DoubleQuoteInTheSource", "say \"cheese\"", "cheese_new", false},
                    WindowCase{"DoubleQuoteInTheOutput", "cheese", "say \"cheese\"_new", false},
                    WindowCase{"LineBreakInTheSource", "two\nlines", "lines_new", false},
                    WindowCase{"LineBreakInTheOutput", "lines", "two\nlines_new", false}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.title; });

} // namespace
} // namespace ombrel::test
