/*
 * Checks how the main window handles a Matroska source: the audio track it shows before and after
 * the track chooser, the frame count it fills in later, the refusal of a file ffmpeg cannot read,
 * and the refusal of a job made from such a source. The film and the damaged file are made once
 * for the suite, and each test builds its own window. The chooser and the frame count appear only
 * after openHandedOver has returned, so the tests poll with waitFor, which keeps the event loop
 * running.
 */
#include "MainWindowFixture.h"

#include "queue/JobQueue.h"
#include "source/TestClips.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

namespace ombrel::test {
namespace {

// A Matroska film as a user holds one: three audio tracks (the second flagged default, one with a
// title), a text subtitle track, and no frame count in its headers.
class OtherContainers : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        clips_ = new ClipFolder;
        // The subtitle file with one cue is written first because it is an input to the film's
        // generation.
        const QString subtitles = clips_->path("film.srt");
        QFile srt(subtitles);
        srt.open(QIODevice::WriteOnly);
        srt.write("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n");
        srt.close();
        // The inputs are a picture, three tones at 48000, 44100 and 48000 Hz, and the srt, and
        // maps 0 to 4 keep every stream. Audio 1, the 44100 Hz tone, gets the default flag and the
        // title, which is why the panel first shows 44100 Hz.
        film_ = clips_->generate("film.mkv", testPicture(3, "320x240") + sineTone(3, 48000, 440) +
                                                 sineTone(3, 44100, 660) + sineTone(3, 48000, 880) +
                                                 QStringList{"-i", subtitles} +
                                                 QStringList{"-map",
                                                             "0",
                                                             "-map",
                                                             "1",
                                                             "-map",
                                                             "2",
                                                             "-map",
                                                             "3",
                                                             "-map",
                                                             "4",
                                                             "-c:v",
                                                             "mpeg4",
                                                             "-c:a",
                                                             "aac",
                                                             "-c:s",
                                                             "ass",
                                                             "-metadata:s:a:0",
                                                             "language=eng",
                                                             "-metadata:s:a:1",
                                                             "language=fre",
                                                             "-metadata:s:a:1",
                                                             "title=Commentary",
                                                             "-disposition:a:0",
                                                             "0",
                                                             "-disposition:a:1",
                                                             "default",
                                                             "-disposition:a:2",
                                                             "0"});
        // A file of 4096 identical bytes with an .mkv name, which the window must refuse with
        // ffmpeg's reason.
        damaged_ = clips_->path("damaged.mkv");
        QFile bytes(damaged_);
        bytes.open(QIODevice::WriteOnly);
        bytes.write(QByteArray(4096, '\x5a'));
    }
    static void TearDownTestSuite() { delete clips_; }

    QString text(const char* name) const { return control<QLabel>(name)->text(); }

    // The chooser is found by its object name and is null until the window has created it.
    QDialog* chooser() const {
        return window_->findChild<QDialog*>(QStringLiteral("trackChooserWindow"));
    }

    // Polls every 10 ms while qWait processes events; at the deadline it tests the condition once
    // more, so a change during the last wait still counts. The default wait is 10 seconds.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired()) {
                return condition();
            }
            QTest::qWait(10);
        }
        return true;
    }

    static inline ClipFolder* clips_ = nullptr;
    static inline QString film_;
    static inline QString damaged_;
};

TEST_F(OtherContainers, AFilmWithMoreTracksOffersTheChooserAndShowsTheChosenTracks) {
    ASSERT_FALSE(film_.isEmpty());
    createWindow();
    window().openHandedOver({film_});

    EXPECT_EQ(messages_.asked().size(), 0);
    EXPECT_EQ(text(controls::dataTitleField), "film");
    EXPECT_EQ(text(controls::codecField), "MPEG-4");
    // The default-flagged track is the 1st audio until the user chooses.
    EXPECT_EQ(text(controls::audioSampleRateField), "44100 Hz");
    EXPECT_FALSE(control<QPushButton>(controls::secondAudioButton)->isVisibleTo(&window()));
    EXPECT_TRUE(control<QPushButton>(controls::tracksButton)->isVisibleTo(&window()));

    // Matroska keeps no frame count: the estimate becomes the count without holding the window.
    EXPECT_TRUE(waitFor([&] { return text(controls::framesField) == "75"; }))
        << text(controls::framesField).toStdString();

    ASSERT_TRUE(waitFor([&] { return chooser() && chooser()->isVisible(); }));
    // Items are found by their data, so the choice is made by track number rather than by row; the
    // result {2, 1} is read back from the source properties below.
    auto* first = chooser()->findChild<QComboBox*>(QStringLiteral("firstAudioTrackList"));
    auto* second = chooser()->findChild<QComboBox*>(QStringLiteral("secondAudioTrackList"));
    ASSERT_TRUE(first && second);
    first->setCurrentIndex(first->findData(2));
    second->setCurrentIndex(second->findData(1));
    // Accepting the chooser applies both choices to the loaded source.
    chooser()->accept();

    EXPECT_TRUE(control<QPushButton>(controls::secondAudioButton)->isVisibleTo(&window()));
    // The first button now shows track 2, the third tone at 48000 Hz, and the second button shows
    // track 1 at 44100 Hz.
    EXPECT_EQ(text(controls::audioSampleRateField), "48000 Hz");
    control<QPushButton>(controls::secondAudioButton)->click();
    EXPECT_EQ(text(controls::audioSampleRateField), "44100 Hz");
    EXPECT_EQ(window().context().source().properties().tracks.audio, (std::vector<int>{2, 1}));
    EXPECT_EQ(text(controls::framesField), "75");
}

TEST_F(OtherContainers, AFileFfmpegCannotReadIsRefusedWithItsReasonAndChangesNothing) {
    createWindow();
    window().openHandedOver({film_});
    // Rejecting the chooser leaves the film loaded with its default tracks before the damaged file
    // is tried.
    ASSERT_TRUE(waitFor([&] { return chooser() != nullptr; }));
    chooser()->reject();
    const QString title = text(controls::dataTitleField);
    window().openHandedOver({damaged_});

    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().at(0).caption, "Ombrel - Error!");
    // Only the start of the text is fixed, since ffmpeg's own reason follows it.
    EXPECT_TRUE(messages_.asked().at(0).text.startsWith("This file cannot be read as a video.\n\n"))
        << messages_.asked().at(0).text.toStdString();
    EXPECT_EQ(text(controls::dataTitleField), title);
    EXPECT_EQ(window().context().source().properties().path, film_);
}

TEST_F(OtherContainers, AJobFromAnotherContainerIsRefusedForNow) {
    createWindow();
    window().openHandedOver({film_});
    // The job is refused, and the queue gains no row.
    EXPECT_EQ(composeJob(path("out/film_new.avi"), QStringLiteral("10")).outcome,
              CompositionResult::Outcome::Refused);
    EXPECT_EQ(window().context().queue().rowCount(), 0);
}

} // namespace
} // namespace ombrel::test
