/*
 * Checks the window where the user picks up to two audio tracks and one subtitle track, by driving
 * its combo boxes as a user would and reading the result through choice(). Each list entry carries
 * its track's index as item data, with -1 for the empty entry, so pick() and entryEnabled()
 * address entries by track rather than by row. Every test builds film() and needs the offscreen
 * application the fixture makes before any widget exists.
 */
#include "gui/notices/OffscreenApplication.h"
#include "gui/tracks/TrackChooserWindow.h"
#include "source/TrackChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Every track gets two channels at 48000 Hz, so labels differ only by number, codec, language,
// title and the default flag.
MediaAudioTrack audioTrack(const char* name, const char* language, bool isDefault = false) {
    MediaAudioTrack track;
    track.codecName = QString::fromLatin1(name);
    track.channels = 2;
    track.sampleRate = 48000;
    track.language = QString::fromLatin1(language);
    track.isDefault = isDefault;
    return track;
}

MediaSubtitleTrack subtitleTrack(const char* name, SubtitleKind kind) {
    MediaSubtitleTrack track;
    track.codecName = QString::fromLatin1(name);
    track.language = QStringLiteral("eng");
    track.kind = kind;
    return track;
}

// Four audio tracks, the third flagged default; a text and a picture subtitle track.
MediaProperties film() {
    MediaProperties media;
    media.audio = {audioTrack("AAC", "eng"), audioTrack("AC-3", "fre"),
                   audioTrack("Opus", "ger", true), audioTrack("MP3", "")};
    // Only AC-3 gets a title, which its label shows in curly quotes after the language.
    media.audio[1].title = QStringLiteral("Commentary");
    media.subtitles = {subtitleTrack("ASS", SubtitleKind::Text),
                       subtitleTrack("PGS", SubtitleKind::Picture)};
    return media;
}

class TrackChooser : public ::testing::Test {
protected:
    TrackChooser() { test::offscreenApplication(); }

    // Searches the whole widget tree by object name; a missing control is reported under its name
    // and null is returned.
    template <class T> T* control(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Finds the row whose item data equals the track index and reads its enabled flag from the
    // list's model, taken as a QStandardItemModel; the track must be listed.
    static bool entryEnabled(QComboBox* list, int track) {
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        return model->item(list->findData(track))->isEnabled();
    }
    // Selects by track index, so -1 picks the empty entry.
    static void pick(QComboBox* list, int track) { list->setCurrentIndex(list->findData(track)); }
};

TEST_F(TrackChooser, StartsFromTheSourcesChoiceAndNamesEachTrackByItsLanguageAndTitle) {
    const MediaProperties media = film();
    TrackChooserWindow window(media, defaultTrackChoice(media));
    auto* first = control<QComboBox>(window, "firstAudioTrackList");
    auto* second = control<QComboBox>(window, "secondAudioTrackList");
    // Track 2 is the one flagged default, so the source's default choice starts the first list
    // there; its label gives the 1-based number 3.
    EXPECT_EQ(first->currentData().toInt(), 2);
    EXPECT_EQ(first->currentText(), QStringLiteral("3. Opus, 2 (stereo), 48000 Hz, ger, default"));
    EXPECT_EQ(first->itemText(first->findData(1)),
              QStringLiteral("2. AC-3, 2 (stereo), 48000 Hz, fre, \u201CCommentary\u201D"));
    // The second list starts empty, and the unset subtitle comes back as std::nullopt.
    EXPECT_EQ(second->currentData().toInt(), -1);
    EXPECT_EQ(window.choice(), (TrackChoice{{2}, std::nullopt}));
}

TEST_F(TrackChooser, TakesTwoDifferentAudioTracksInTheUsersOrderAndOnlyTextSubtitles) {
    const MediaProperties media = film();
    TrackChooserWindow window(media, defaultTrackChoice(media));
    auto* first = control<QComboBox>(window, "firstAudioTrackList");
    auto* second = control<QComboBox>(window, "secondAudioTrackList");
    auto* subtitles = control<QComboBox>(window, "subtitleTrackList");
    auto* ok = control<QPushButton>(window, "trackChooserOkButton");

    // The 1st audio's track cannot be the 2nd as well.
    EXPECT_FALSE(entryEnabled(second, 2));
    EXPECT_TRUE(entryEnabled(second, 0));
    pick(second, 0);
    pick(subtitles, 0);
    // Audio tracks come back in list order, first then second, and the subtitle as its track
    // index.
    EXPECT_EQ(window.choice(), (TrackChoice{{2, 0}, 0}));
    EXPECT_TRUE(ok->isEnabled());

    // Taking the 2nd's track as the 1st leaves the 2nd empty.
    pick(first, 0);
    EXPECT_EQ(second->currentData().toInt(), -1);
    EXPECT_EQ(window.choice(), (TrackChoice{{0}, 0}));

    // Without a 1st audio track there is no 2nd, and the job has no sound.
    pick(second, 3);
    // Clearing the first list after a second was picked must empty the audio list and disable the
    // second list.
    pick(first, -1);
    EXPECT_FALSE(second->isEnabled());
    EXPECT_EQ(window.choice(), (TrackChoice{{}, 0}));

    // Picture subtitles are listed, greyed out, and the note says why.
    EXPECT_EQ(subtitles->count(), 3);
    EXPECT_FALSE(entryEnabled(subtitles, 1));
    EXPECT_TRUE(control<QLabel>(window, "pictureSubtitlesNote")->text().contains("Picture"));
}

TEST_F(TrackChooser, ASourceWithoutPictureSubtitlesHasNoNote) {
    MediaProperties media = film();
    media.subtitles.pop_back();
    // An explicit starting choice, which the window hands back unchanged when nothing is picked.
    TrackChooserWindow window(media, {{1, 3}, 0});
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("pictureSubtitlesNote")), nullptr);
    EXPECT_EQ(window.choice(), (TrackChoice{{1, 3}, 0}));
}

} // namespace
} // namespace ombrel
