/*
 * Exercises the output side of the main window through its widgets: the Save AVI dialog and the
 * output path it sets, the refusal of any output that resolves to the source file, the key, paste
 * and input-method rules of the target size list, and Add to Queue. Each test builds a fresh
 * window over the fixture's scripted message boxes and file dialogs. A dialog answer is queued in
 * files_.answers before the click that asks for it, and every box shown is read back from
 * messages_. One MPEG-4 clip is generated for the whole suite and shared by path. The queue test
 * compares the window's job file byte for byte with one composed directly.
 */
#include "MainWindowFixture.h"

#include "gui/main/OutputController.h"
#include "jobs/JobFile.h"
#include "jobs/ToolSettings.h"
#include "platform/Folders.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"
#include "source/TestClips.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <unistd.h>

namespace ombrel::test {
namespace {

// Expected text of the box shown when the chosen output resolves to the source; the CRLF is part
// of the compared string.
const QString sameNamesText = "Your source and target files have the same names.\r\nPlease, use "
                              "a different name for your output!";
// Text of the error box shown for pasted or committed size text that does not fit the field's
// form.
const QString incorrectValueText = "You set an incorrect value!";

// Job option boxes that the reset test ticks and then expects cleared; borders, subtitles and logo
// are checked separately there.
const char* const jobOptionBoxes[] = {
    controls::turboModeCheckBox,    controls::showXvidStatusCheckBox,
    controls::disableBVopsCheckBox, controls::deleteTemporaryFilesCheckBox,
    controls::deleteSourceCheckBox, controls::editScriptCheckBox,
};

// A real clip, made once for the whole suite, and the window with the output controller on it.
class OutputControllerTest : public MainWindowTest {
protected:
    // Runs once before the suite's tests; if generation fails the path stays empty, and SetUp then
    // fails every test on it.
    static void SetUpTestSuite() {
        clips_ = new ClipFolder;
        clip_ = clips_->generate("clip.avi", testPicture(2) + QStringList{"-c:v", "mpeg4"});
    }
    // The suite owns clips_ and deletes it after its last test; clip_ names a file inside it, so
    // clip_ is not used after this.
    static void TearDownTestSuite() { delete clips_; }

    void SetUp() override {
        // An empty path means generation failed in SetUpTestSuite; asserting here stops the test
        // before a window is made.
        ASSERT_FALSE(clip_.isEmpty());
        // Whatever composing asks (a size far above the clip's) is answered Yes.
        messages_ = ScriptedMessages({}, MessageAnswer::Yes);
        createWindow();
        // The start's own boxes (a tool not found) are not this controller's.
        messages_.clear();
    }

    void openClip() {
        // Opens the shared clip as if it were handed to the program, and stops the test unless the
        // window reports a loaded source, since later steps depend on it.
        window().openHandedOver({clip_});
        ASSERT_TRUE(window().context().source().isLoaded());
    }
    void saveAs(const QString& path) {
        // Queues the path as the next dialog answer before the click, so the dialog the click
        // opens returns it at once; an empty answers list acts as a cancel, as the first test
        // shows.
        files_.answers = {path};
        control<QPushButton>(controls::saveAviButton)->click();
    }
    // A key as the window system delivers it to the focused list.
    void press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
        // A press and a release are sent to the combo box itself rather than its line edit, so
        // each key takes the route a typed key would.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, text);
            QApplication::sendEvent(sizes(), &event);
        }
    }
    QComboBox* sizes() { return control<QComboBox>(controls::targetSizeList); }
    // The editable part of the size list; its text is what the key rules act on.
    QLineEdit* sizeEdit() { return sizes()->lineEdit(); }
    QString folder(const QString& name) {
        // Returns the fixture path for name after creating the folder, so a save answer can point
        // into an existing directory.
        const QString made = path(name);
        QDir().mkpath(made);
        return made;
    }

    // Static inline members let every test share the one generated clip.
    static inline ClipFolder* clips_ = nullptr;
    static inline QString clip_;
};

TEST_F(OutputControllerTest, SaveAviProposesTheNameAndKeepsTheFolderOfAnAviOutput) {
    openClip();
    // A loaded source alone does not enable Add to Queue while no output is chosen.
    EXPECT_FALSE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
    const QString out = folder("out");
    // The answer has no extension; the output path checked below ends in .avi, so the controller
    // adds it.
    saveAs(out + "/clip_new");

    ASSERT_EQ(files_.requests.size(), 1);
    const FileChooser::Request& request = files_.requests.constFirst();
    // The proposed name comes from the source: clip.avi gives clip_new.avi.
    EXPECT_EQ(request.fileName, "clip_new.avi");
    // The first dialog starts in the videos folder; after a save it starts in the stored folder,
    // as checked at the end.
    EXPECT_EQ(request.folder, folders::videos());
    EXPECT_EQ(request.filter, "AVI Files (.*avi) (*.avi)");
    EXPECT_EQ(request.defaultSuffix, "avi");
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(messages_.asked().isEmpty());

    EXPECT_EQ(window().context().outputPath(), out + "/clip_new.avi");
    EXPECT_EQ(control<QLineEdit>(controls::outputPathField)->text(), out + "/clip_new.avi");
    EXPECT_EQ(control<QLineEdit>(controls::outputPathField)->toolTip(), out + "/clip_new.avi");
    // The chosen output's folder is stored with a trailing slash under "Initial Save directory".
    EXPECT_EQ(
        window().context().settings().readString("Software\\Ombrel", "Initial Save directory", {}),
        out + "/");
    EXPECT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());

    EXPECT_EQ(control<QPushButton>(controls::saveAviButton)->shortcut(), QKeySequence("Ctrl+S"));

    // Without a VirtualDubMod no job can be added; with it back, one can again.
    const ToolBox runner = window().context().tools().virtualDubMod;
    window().context().setVirtualDubModBox(ToolBox::missing());
    EXPECT_FALSE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
    window().context().setVirtualDubModBox(runner);
    EXPECT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());

    // The next dialog starts where the last output went; a cancel changes nothing.
    files_.answers.clear();
    control<QPushButton>(controls::saveAviButton)->click();
    ASSERT_EQ(files_.requests.size(), 2);
    // The second request starts in the folder of the last output rather than the videos folder.
    EXPECT_EQ(files_.requests[1].folder, out + "/");
    EXPECT_EQ(window().context().outputPath(), out + "/clip_new.avi");
}

TEST_F(OutputControllerTest, SaveAviRefusesTheSourceByAnyPathThatLeadsToIt) {
    openClip();
    const QString clips = QFileInfo(clip_).absolutePath();
    const QString linked = path("linked");
    // A symbolic link to the clip's folder gives a second spelling of the same directory.
    ASSERT_TRUE(QFile::link(clips, linked));
    const QString hardLink = path("hard link.avi");
    // A hard link gives the same file another path and name, so no comparison of resolved path
    // text can match it to the source.
    ASSERT_EQ(::link(QFile::encodeName(clip_).constData(), QFile::encodeName(hardLink).constData()),
              0);
    // The sub folder lets a path run through ".." back to the clip's folder.
    QDir().mkpath(clips + "/sub");

    // Each case names the source file; the last lacks an extension and reaches the source only
    // once .avi is added.
    const std::pair<const char*, QString> cases[] = {
        {"the same text", clip_},
        {"a symlinked folder", linked + "/clip.avi"},
        {"\"..\"", clips + "/sub/../clip.avi"},
        {"a hard link", hardLink},
        {"no extension, through \"..\"", clips + "/sub/../clip"},
    };
    for (const auto& [name, chosen] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each case, so exactly one box is expected per refusal.
        messages_.clear();
        saveAs(chosen);
        ASSERT_EQ(messages_.asked().size(), 1);
        EXPECT_EQ(messages_.asked().constFirst().text, sameNamesText);
        // A refused choice leaves no output set, so nothing carries over from an earlier case.
        EXPECT_TRUE(window().context().outputPath().isEmpty());
        EXPECT_TRUE(control<QLineEdit>(controls::outputPathField)->text().isEmpty());
    }
    // Every case was refused, so with no output set Add to Queue stays disabled.
    EXPECT_FALSE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
}

TEST_F(OutputControllerTest, AddToQueueRefusesAnOutputThatBecameTheSource) {
    // The output is chosen first; the source opened afterwards is that same file.
    const QString linked = path("linked");
    ASSERT_TRUE(QFile::link(QFileInfo(clip_).absolutePath(), linked));
    // No source is loaded yet, so Save AVI has nothing to compare against and accepts the
    // symlinked path.
    saveAs(linked + "/clip.avi");
    openClip();
    ASSERT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
    messages_.clear();

    // Add to Queue compares again now that a source is set, shows the same box and adds no job.
    control<QPushButton>(controls::addToQueueButton)->click();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().text, sameNamesText);
    EXPECT_EQ(window().context().queue().jobCount(), 0);
}

TEST_F(OutputControllerTest, TheTargetSizeFollowsItsKeyRules) {
    // No completer, so typed digits are not filled out from the list's entries.
    EXPECT_EQ(sizes()->completer(), nullptr);
    // At most four characters, so a fifth digit is dropped, as the 7005 + 1 case shows.
    EXPECT_EQ(sizeEdit()->maxLength(), 4);
    EXPECT_EQ(sizes()->currentText(), "700");

    // '<' is Backspace, 'A' selects the whole text, 'H' puts the caret before the first digit.
    struct Case {
        const char* before;
        const char* keys;
        const char* after;
    };
    // A digit typed over a lone 0 replaces it (0 + 5 gives 5), a leading 0 is refused (H0 on 700
    // stays 700), Backspace on the last digit leaves 0 rather than an empty field (7 + < gives 0),
    // and letters, space, minus and dot are ignored.
    const Case cases[] = {
        {"700", "5", "7005"},   {"7005", "1", "7005"}, {"0", "5", "5"},    {"0", "0", "0"},
        {"700", "H0", "700"},   {"700", "A0", "0"},    {"700", "A5", "5"}, {"700", "H5", "5700"},
        {"7", "<", "0"},        {"0", "<", "0"},       {"70", "<", "7"},   {"1400", "A<", "0"},
        {"700", "x -.", "700"}, {"35", "<<", "0"},     {"0", "12", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.keys);
        sizeEdit()->setText(c.before);
        // Each character of keys is one step, read with the code given above Case.
        for (const char key : std::string_view(c.keys)) {
            if (key == '<') {
                press(Qt::Key_Backspace, "\b");
            } else if (key == 'A') {
                sizeEdit()->selectAll();
            } else if (key == 'H') {
                press(Qt::Key_Home);
            } else {
                // Other characters map to a Qt key by their upper-case code point, which matches
                // Qt's key values for digits, letters, space, minus and period.
                press(Qt::Key(QChar(key).toUpper().unicode()), QString(QChar(key)));
            }
        }
        EXPECT_EQ(sizeEdit()->text(), c.after);
    }
    // No key case shows a box; typed keys that break the rules are dropped silently, unlike the
    // pasted text of the next test.
    EXPECT_TRUE(messages_.asked().isEmpty());

    // Emptied by any other means, the field holds "0".
    sizeEdit()->setText("700");
    sizeEdit()->selectAll();
    // Delete over a full selection empties the text by a route other than Backspace, and the field
    // still ends at 0.
    press(Qt::Key_Delete);
    EXPECT_EQ(sizeEdit()->text(), "0");
}

TEST_F(OutputControllerTest, PastedAndInputMethodTextIsTakenOnlyAsASize) {
    struct Case {
        const char* name;
        const char* before;
        bool selectAll;
        const char* pasted;
        const char* after;
        bool refused;
    };
    // Text goes over the selection or in at the caret, which setText leaves at the end (70 + 05
    // gives 7005); a result over four characters (700 + 12), with letters, or with a leading zero
    // is refused whole and the text stays as it was.
    const Case cases[] = {
        {"over the whole text", "700", true, "1400", "1400", false},
        {"into a lone zero", "0", false, "35", "35", false},
        {"at the end", "70", false, "05", "7005", false},
        {"too long", "700", false, "12", "700", true},
        {"letters", "700", true, "abc", "700", true},
        {"a leading zero", "700", true, "0700", "700", true},
    };
    // Each case runs once as a Ctrl+V paste and once as an input method commit; both routes must
    // give the same text and the same box.
    for (const bool inputMethod : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(inputMethod ? "input method, " : "paste, ") + c.name);
            messages_.clear();
            sizeEdit()->setText(c.before);
            if (c.selectAll) {
                sizeEdit()->selectAll();
            }
            if (inputMethod) {
                QInputMethodEvent event;
                event.setCommitString(c.pasted);
                QApplication::sendEvent(sizes(), &event);
            } else {
                QApplication::clipboard()->setText(c.pasted);
                press(Qt::Key_V, "\x16", Qt::ControlModifier);
            }
            EXPECT_EQ(sizeEdit()->text(), c.after);
            // A refusal shows exactly one error box; an accepted text shows none.
            ASSERT_EQ(messages_.asked().size(), c.refused ? 1 : 0);
            if (c.refused) {
                EXPECT_EQ(messages_.asked().constFirst().text, incorrectValueText);
                EXPECT_EQ(messages_.asked().constFirst().icon, MessageIcon::Error);
            }
        }
    }

    // A paste the key handling does not see (the context menu's) is held to the same form.
    QApplication::clipboard()->setText("7a");
    sizeEdit()->setText("700");
    sizeEdit()->selectAll();
    // QLineEdit::paste sends no key event, so this checks that the rule holds on the text itself:
    // 7a is refused and 700 remains.
    sizeEdit()->paste();
    EXPECT_EQ(sizeEdit()->text(), "700");
}

TEST_F(OutputControllerTest, AddToQueueWritesTheJobFileTheCommandLineWrites) {
    openClip();
    const QString out = folder("out");
    saveAs(out + "/clip_new.avi");
    // A one-cue subtitle file with CRLF line ends that both compositions point at.
    const QString subtitles = path("clip.srt");
    {
        QFile srt(subtitles);
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write("1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n");
    }
    // Any question composing asks is answered Yes by both message scripts, so the window and the
    // hand composition take the same path.
    sizeEdit()->setText("1");
    control<QCheckBox>(controls::subtitlesCheckBox)->setChecked(true);
    control<QLineEdit>(controls::subtitlesPathField)->setText(subtitles);
    control<QCheckBox>(controls::bordersCheckBox)->setChecked(true);
    for (const char* name :
         {controls::turboModeCheckBox, controls::disableBVopsCheckBox,
          controls::deleteTemporaryFilesCheckBox, controls::editScriptCheckBox}) {
        control<QCheckBox>(name)->setChecked(true);
    }
    // Index 2 of the priority list is written as Real Time in the job file, as checked below.
    control<QComboBox>(controls::priorityList)->setCurrentIndex(2);

    // The same job, composed as the command line composes it, into a Jobs folder of its own.
    WindowContext& context = window().context();
    // Analysed straight from the file, not through the window, so the hand request depends only on
    // the clip.
    const SourceAnalysis analysis = analyseAvi(clip_);
    ASSERT_TRUE(analysis.accepted());
    CompositionRequest byHand;
    const DetectedTools& tools = context.tools();
    // The hand request uses the tool path and versions the window detected, so any difference in
    // the job files comes from composition alone.
    byHand.tools = {tools.virtualDubMod.path, tools.virtualDubMod.version, tools.xvid.version,
                    tools.avisynth.version};
    byHand.source = analysis.properties();
    byHand.source.path = QFileInfo(clip_).absoluteFilePath();
    // The frame rate text uses the system number format; the window's job must use the same format
    // for the files to be equal.
    byHand.fps = frameRateText(byHand.source.frameRate, NumberFormat::system());
    byHand.sourceEncoder = byHand.source.codecName;
    byHand.outputPath = out + "/clip_new.avi";
    byHand.targetSizeText = "1";
    byHand.subtitlesEnabled = true;
    byHand.subtitlesFile = subtitles;
    byHand.borders = true;
    byHand.options.turbo = true;
    byHand.options.disableBvops = true;
    byHand.options.deleteTemp = true;
    byHand.options.editAvs = true;
    byHand.options.priorityIndex = 2;
    ScriptedMessages yes({}, MessageAnswer::Yes);
    // A separate queue in its own folder, so its job file cannot collide with the window's.
    JobQueue handQueue(yes, path("hand jobs"));
    const CompositionResult composed = JobComposer(yes, handQueue).addJob(byHand);
    ASSERT_EQ(composed.outcome, CompositionResult::Outcome::Added);

    // Starting on page 0 shows that adding a job switches the jobs pages to page 3.
    control<QTabWidget>(controls::jobsPages)->setCurrentIndex(0);
    control<QPushButton>(controls::addToQueueButton)->click();
    ASSERT_EQ(context.queue().jobCount(), 1);
    EXPECT_EQ(context.queue().jobNameAt(0), "clip_new");
    EXPECT_EQ(control<QTabWidget>(controls::jobsPages)->currentIndex(), 3);

    QFile fromHand(composed.jobFile);
    // The window names the job file after the output's base name: clip_new.avi gives clip_new.job.
    QFile fromWindow(QDir(context.queue().jobsFolder()).filePath("clip_new.job"));
    ASSERT_TRUE(fromHand.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fromWindow.open(QIODevice::ReadOnly));
    const QByteArray written = fromWindow.readAll();
    // Byte-for-byte equality ties the window's job to the direct composition for every field set
    // above.
    EXPECT_EQ(written, fromHand.readAll());
    EXPECT_TRUE(written.contains("priority=Real Time"));
    EXPECT_TRUE(written.contains("edit_avs=TRUE"));

    // Without "Each job resets settings" the window keeps its settings for the next job.
    EXPECT_TRUE(control<QCheckBox>(controls::turboModeCheckBox)->isChecked());
    EXPECT_EQ(control<QLineEdit>(controls::outputPathField)->text(), out + "/clip_new.avi");
    EXPECT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
}

TEST_F(OutputControllerTest, EachJobResetsSettingsClearsTheControls) {
    openClip();
    saveAs(folder("out") + "/reset.avi");
    sizeEdit()->setText("1");
    for (const char* name : jobOptionBoxes) {
        control<QCheckBox>(name)->setChecked(true);
    }
    control<QCheckBox>(controls::bordersCheckBox)->setChecked(true);
    control<QComboBox>(controls::priorityList)->setCurrentIndex(3);
    // With this box ticked, adding a job resets the window's settings afterwards.
    control<QCheckBox>(controls::jobResetsSettingsCheckBox)->setChecked(true);
    // Cropping and audio choices are stored directly in the tool settings, so the composed job
    // reads them from there.
    ToolSettings stored(window().context().settings());
    ASSERT_TRUE(stored.storeCropping(8, 0, 8, 0, 320, 240));
    ASSERT_TRUE(stored.storeAudioConversion({"CBR", "192"}));

    control<QPushButton>(controls::addToQueueButton)->click();
    ASSERT_EQ(window().context().queue().jobCount(), 1);

    // The job keeps the tool choices it was composed with; the window forgets them.
    const QStringList job =
        readJobFileLines(QDir(window().context().queue().jobsFolder()).filePath("reset.job"));
    EXPECT_TRUE(job.contains("crop_left=8"));
    EXPECT_TRUE(job.contains("mp3_enc_bitrate=192"));
    // After adding, the stored tool choices equal a default-constructed ToolChoices.
    EXPECT_EQ(stored.choices(), ToolChoices());

    for (const char* name : jobOptionBoxes) {
        EXPECT_FALSE(control<QCheckBox>(name)->isChecked()) << name;
    }
    for (const char* name :
         {controls::bordersCheckBox, controls::subtitlesCheckBox, controls::logoCheckBox}) {
        EXPECT_FALSE(control<QCheckBox>(name)->isChecked()) << name;
    }
    EXPECT_EQ(control<QComboBox>(controls::priorityList)->currentIndex(), 0);
    // The size field shows 0 after the reset, not the starting 700.
    EXPECT_EQ(sizeEdit()->text(), "0");
    for (const char* name : {controls::sourcePathField, controls::outputPathField,
                             controls::subtitlesPathField, controls::logoPathField}) {
        EXPECT_TRUE(control<QLineEdit>(name)->text().isEmpty()) << name;
        EXPECT_TRUE(control<QLineEdit>(name)->toolTip().isEmpty()) << name;
    }
    for (const char* name : {controls::dataTitleField, controls::timeField, controls::fpsField,
                             controls::resolutionField, controls::codecField}) {
        EXPECT_TRUE(control<QLabel>(name)->text().isEmpty()) << name;
    }
    // isVisibleTo checks the note would be hidden whenever the window is shown, whatever the
    // window's own state.
    EXPECT_FALSE(control<QLabel>(controls::noAudioNote)->isVisibleTo(&window()));
    for (const char* name :
         {controls::previewButton, controls::addToQueueButton, controls::croppingButton,
          controls::resizingButton, controls::audioConversionButton, controls::loadLogoButton,
          controls::loadSubtitlesButton}) {
        EXPECT_FALSE(control<QPushButton>(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(window().context().outputPath().isEmpty());

    // A new output alone does not bring back the source that was cleared.
    saveAs(path("out/next.avi"));
    // With the source cleared there is no name to propose, so the dialog's file name is empty.
    EXPECT_TRUE(files_.requests.constLast().fileName.isEmpty());
    // An output alone is not enough; the button waits for a source as well.
    EXPECT_FALSE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
    openClip();
    EXPECT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
}

} // namespace
} // namespace ombrel::test
