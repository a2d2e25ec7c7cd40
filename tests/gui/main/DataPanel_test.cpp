/*
 * Checks the main window's Data panel against real clips: what it shows for a source with two
 * audio streams or with none, its refusal of files that are not AVI, of drops of several files and
 * of the output chosen as source, and how it empties when the source is cleared. SetUpTestSuite
 * generates the clips once into a shared ClipFolder and TearDownTestSuite frees them, so every
 * test reads the same files but builds its own window. A source comes in through openHandedOver,
 * through the Open AVI button with scripted dialog answers, or through a simulated drag and drop.
 */
#include "MainWindowFixture.h"

#include "registry/Registry.h"
#include "source/TestClips.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QtTest/QTest>

namespace ombrel::test {
namespace {

const QString mainKey = QStringLiteral("Software\\Ombrel");

// Real clips, made once for the whole suite.
class DataPanel : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        clips_ = new ClipFolder;
        // One picture input and two tones mapped into one file and encoded as mp3; the second tone
        // is given 48000 Hz, which the panel must show once the second audio button is clicked.
        twoAudio_ = clips_->generate(
            "two audio.avi", testPicture(2) + sineTone(2) + sineTone(2, 48000, 880) +
                                 QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg4",
                                             "-c:a", "libmp3lame", "-b:a", "128k"});
        // A picture with the XVID tag and no audio stream; a test below expects the codec field to
        // read XviD and the audio fields to hide.
        noAudio_ =
            clips_->generate("no audio.avi", testPicture(3, "320x240") +
                                                 QStringList{"-c:v", "mpeg4", "-vtag", "XVID"});
        // The file has an .avi name but only a few bytes written here by hand, so opening it must
        // fail with the AVI error.
        notAvi_ = clips_->path("notes.avi");
        QFile notes(notAvi_);
        notes.open(QIODevice::WriteOnly);
        notes.write("RIFF\x04\0\0\0WAVE");
    }
    // Runs once after the last test of the suite and deletes the folder object shared by all of
    // them.
    static void TearDownTestSuite() { delete clips_; }

    QString text(const char* name) const { return control<QLabel>(name)->text(); }

    // A drop of `files` onto a control, as the window system delivers it.
    void drop(QWidget* target, const QStringList& files) {
        // The mime data carries one local-file URL per path, the form a drop from a file manager
        // takes.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files) {
            urls.append(QUrl::fromLocalFile(file));
        }
        data.setUrls(urls);
        // The enter event is sent before the drop, as in a real drag, so the target can accept the
        // drag before the drop arrives.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
    }

    static inline ClipFolder* clips_ = nullptr;
    static inline QString twoAudio_;
    static inline QString noAudio_;
    static inline QString notAvi_;
};

TEST_F(DataPanel, ASourceWithTwoAudioStreamsShowsBothOnTheirButtons) {
    createWindow();
    // Page 3 is brought forward first, so the test can see that loading a source switches back to
    // page 0.
    control<QTabWidget>(controls::jobsPages)->setCurrentIndex(3);
    window().openHandedOver({twoAudio_});

    EXPECT_EQ(messages_.asked().size(), 0);
    EXPECT_EQ(control<QLineEdit>(controls::sourcePathField)->text(), twoAudio_);
    EXPECT_EQ(control<QLineEdit>(controls::sourcePathField)->toolTip(), twoAudio_);
    EXPECT_EQ(text(controls::dataTitleField), "two audio");
    // The title label uses a 10-point font, whatever the default font of the platform.
    EXPECT_EQ(control<QLabel>(controls::dataTitleField)->font().pointSize(), 10);
    EXPECT_EQ(text(controls::timeField), "00:00:02");
    EXPECT_EQ(text(controls::resolutionField), "160 x 120");
    EXPECT_EQ(text(controls::audioTypeField), "mp3");
    EXPECT_EQ(text(controls::audioSampleRateField), "44100 Hz");
    EXPECT_TRUE(control<QPushButton>(controls::firstAudioButton)->isVisibleTo(&window()));
    EXPECT_TRUE(control<QPushButton>(controls::secondAudioButton)->isVisibleTo(&window()));
    // The button of the selected stream is raised and the other one is flat; clicking the second
    // button swaps this and shows that stream's sample rate.
    EXPECT_FALSE(control<QPushButton>(controls::firstAudioButton)->isFlat());
    EXPECT_TRUE(control<QPushButton>(controls::secondAudioButton)->isFlat());
    EXPECT_FALSE(control<QLabel>(controls::noAudioNote)->isVisibleTo(&window()));

    control<QPushButton>(controls::secondAudioButton)->click();
    EXPECT_EQ(text(controls::audioSampleRateField), "48000 Hz");
    EXPECT_TRUE(control<QPushButton>(controls::firstAudioButton)->isFlat());
    EXPECT_FALSE(control<QPushButton>(controls::secondAudioButton)->isFlat());

    // The first page comes forward; what needs a source is enabled.
    EXPECT_EQ(control<QTabWidget>(controls::jobsPages)->currentIndex(), 0);
    EXPECT_TRUE(control<QPushButton>(controls::previewButton)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(controls::croppingButton)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(controls::resizingButton)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(controls::audioConversionButton)->isEnabled());
    // No output yet: nothing to add.
    EXPECT_FALSE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
    // Opening a source stores its folder, with a trailing slash, as the start folder of the next
    // Open dialog.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser).readString(mainKey, "Initial Open directory"),
              QFileInfo(twoAudio_).absolutePath() + "/");
}

TEST_F(DataPanel, ASourceWithoutAudioHidesTheAudioFieldsAfterOneWithTwoStreams) {
    createWindow();
    window().openHandedOver({twoAudio_});
    {
        Registry settings(RegistryRoot::CurrentUser);
        // These values are written between the two opens as choices made for the first source;
        // opening the second must delete the cropping value but keep the logo value.
        ASSERT_TRUE(settings.writeDWord("Software\\Ombrel\\Cropping", "CropWidth", 100));
        ASSERT_TRUE(settings.writeDWord("Software\\Ombrel\\Logo", "x", 4));
    }
    window().openHandedOver({noAudio_});

    EXPECT_EQ(text(controls::codecField), "XviD");
    EXPECT_TRUE(control<QLabel>(controls::noAudioNote)->isVisibleTo(&window()));
    // Streaming the name into each expectation makes a failure report which control stayed
    // visible.
    for (const char* name :
         {controls::audioChannelsField, controls::audioSizeField, controls::audioBitrateField,
          controls::firstAudioButton, controls::secondAudioButton}) {
        EXPECT_FALSE(control<QWidget>(name)->isVisibleTo(&window())) << name;
    }
    for (const char* name : {controls::audioTypeField, controls::audioSampleRateField}) {
        EXPECT_EQ(text(name), "") << name;
    }
    EXPECT_FALSE(control<QPushButton>(controls::audioConversionButton)->isEnabled());
    // The previous source's picture choices go; the logo stays.
    const Registry settings(RegistryRoot::CurrentUser);
    EXPECT_FALSE(settings.valueExists("Software\\Ombrel\\Cropping", "CropWidth"));
    EXPECT_TRUE(settings.valueExists("Software\\Ombrel\\Logo", "x"));
}

TEST_F(DataPanel, ARefusedFileAfterAValidOneKeepsEverything) {
    createWindow();
    window().openHandedOver({noAudio_});
    const QString title = text(controls::dataTitleField);
    // Both files are refused with one box each, and the missing file gets the same AVI error as
    // the file with wrong contents.
    window().openHandedOver({notAvi_, clips_->path("missing.avi")});

    ASSERT_EQ(messages_.asked().size(), 2);
    for (const Message& box : messages_.asked()) {
        EXPECT_EQ(box.caption, "Ombrel - Error!");
        EXPECT_EQ(box.text, "It is not a valid AVI file!        ");
    }
    EXPECT_EQ(control<QLineEdit>(controls::sourcePathField)->text(), noAudio_);
    EXPECT_EQ(text(controls::dataTitleField), title);
    // The context still holds the earlier source, not only the fields on screen.
    EXPECT_EQ(window().context().source().properties().path, noAudio_);
}

TEST_F(DataPanel, OneDroppedFileOpensAndTwoAreRefused) {
    createWindow();
    auto* field = control<QLineEdit>(controls::sourcePathField);
    EXPECT_TRUE(field->acceptDrops());

    // Two paths in one drop raise a warning and load nothing, even though both are valid clips.
    drop(field, {noAudio_, twoAudio_});
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().caption, "Ombrel - Warning!");
    EXPECT_EQ(messages_.asked().constFirst().text, "You cannot drag and drop more than 1 file.");
    EXPECT_FALSE(window().context().source().isLoaded());

    drop(field, {twoAudio_});
    EXPECT_EQ(field->text(), twoAudio_);
    // A single-file drop raises no box, so the count stays at the one warning from before.
    EXPECT_EQ(messages_.asked().size(), 1);
}

TEST_F(DataPanel, OpenAviStartsInTheStoredFolderAndRefusesTheOutputAsSource) {
    {
        Registry settings(RegistryRoot::CurrentUser);
        // The clips folder itself (an empty relative name) becomes the stored start folder that
        // the dialog must receive.
        ASSERT_TRUE(settings.writeString(mainKey, "Initial Open directory", clips_->path("")));
    }
    createWindow();
    // The output is set to the path of the first scripted answer, so choosing that file as the
    // source meets the same-name refusal.
    window().context().setOutputPath(noAudio_);
    // The first click receives noAudio_ and is refused; the second click receives twoAudio_.
    files_.answers = {noAudio_, twoAudio_};
    auto* open = control<QPushButton>(controls::openAviButton);
    open->click();
    ASSERT_EQ(files_.requests.size(), 1);
    EXPECT_EQ(files_.requests.constFirst().folder, clips_->path(""));
    // The dialog's filter must offer AVI files.
    EXPECT_TRUE(files_.requests.constFirst().filter.contains("*.avi"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().constFirst().text,
              "Your source and target files have the same names.\r\nPlease, use a different "
              "name for your output!");
    EXPECT_FALSE(window().context().source().isLoaded());

    open->click();
    EXPECT_EQ(window().context().source().properties().path, twoAudio_);
    // With a VirtualDubMod, a source and an output, a job can be added.
    EXPECT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());
}

TEST_F(DataPanel, AClearedSourceEmptiesThePanelAndDisablesWhatNeedsASource) {
    createWindow();
    // An output path is set so that Add to queue is enabled once the source loads, and the test
    // can watch clearSource disable it.
    window().context().setOutputPath(clips_->path("out.avi"));
    window().openHandedOver({twoAudio_});
    ASSERT_TRUE(control<QPushButton>(controls::addToQueueButton)->isEnabled());

    // The source is cleared through the context, and the panel must follow without any action on
    // the window.
    window().context().clearSource();
    EXPECT_EQ(control<QLineEdit>(controls::sourcePathField)->text(), "");
    for (const char* name : {controls::dataTitleField, controls::timeField, controls::codecField,
                             controls::audioTypeField, controls::audioBitrateField}) {
        EXPECT_EQ(text(name), "") << name;
    }
    EXPECT_FALSE(control<QPushButton>(controls::secondAudioButton)->isVisibleTo(&window()));
    for (const char* name : {controls::previewButton, controls::addToQueueButton,
                             controls::croppingButton, controls::audioConversionButton}) {
        EXPECT_FALSE(control<QPushButton>(name)->isEnabled()) << name;
    }
}

} // namespace
} // namespace ombrel::test
