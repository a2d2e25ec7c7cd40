/*
 * Dialog listing a source's audio and subtitle tracks in three combo boxes, where each entry's
 * data is the track's index in MediaProperties or noTrack for "(none)". build fills and wires the
 * lists; the constructor then selects the current choice, running followFirstAudio between the
 * first and second audio so the second list is already filtered. followFirstAudio greys the first
 * track in the second list, resets a clashing second to none and enables OK only for a choice
 * validTrackChoice accepts. choice reads the lists back.
 */
#include "gui/tracks/TrackChooserWindow.h"

#include "i18n/Marker.h"
#include "source/TrackChoice.h"
#include "source/TrackTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// Data of each list's "(none)" entry; track indices start at 0, so -1 never clashes.
constexpr int noTrack = -1;

QComboBox* trackList(const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// The list's entry for `track` (noTrack: "none") is offered or greyed out.
void enableEntry(QComboBox* list, int track, bool enabled) {
    // Entries can be greyed only through the model's items; with another model, or a track not in
    // the list, nothing changes.
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    const int row = list->findData(track);
    if (model && row >= 0) {
        model->item(row)->setEnabled(enabled);
    }
}

void select(QComboBox* list, int track) {
    // A track not in the list falls back to row 0, "(none)": findData gives -1, clamped to 0.
    list->setCurrentIndex(std::max(list->findData(track), 0));
}

} // namespace

TrackChooserWindow::TrackChooserWindow(const MediaProperties& media, const TrackChoice& current,
                                       QWidget* parent)
    : QDialog(parent), media_(media) {
    setObjectName(QStringLiteral("trackChooserWindow"));
    setWindowTitle(tr_("Tracks"));
    build();
    // current.audio keeps its order: audio {2, 0} selects track 2 as 1st and track 0 as 2nd.
    select(firstAudio_, current.audio.empty() ? noTrack : current.audio[0]);
    // Called directly because selecting "(none)", already row 0, emits no currentIndexChanged; the
    // second list is then set only after it has been filtered.
    followFirstAudio();
    select(secondAudio_, current.audio.size() > 1 ? current.audio[1] : noTrack);
    select(subtitle_, current.subtitle.value_or(noTrack));
}

void TrackChooserWindow::build() {
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr_("A job takes up to two audio tracks, in the order chosen here, and "
                                "can burn one subtitle track into the picture."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    firstAudio_ = trackList("firstAudioTrackList", this);
    secondAudio_ = trackList("secondAudioTrackList", this);
    subtitle_ = trackList("subtitleTrackList", this);
    const QString none = tr_("(none)");
    const QString defaultWord = tr_("default");
    for (QComboBox* list : {firstAudio_, secondAudio_}) {
        list->addItem(none, noTrack);
        for (std::size_t i = 0; i < media_.audio.size(); ++i) {
            // Shown numbers start at 1 while data keeps the index from 0: track 0 reads as 1.
            list->addItem(audioTrackText(media_.audio[i], int(i) + 1, defaultWord), int(i));
        }
    }
    subtitle_->addItem(none, noTrack);
    bool pictureTracks = false;
    for (std::size_t i = 0; i < media_.subtitles.size(); ++i) {
        const MediaSubtitleTrack& track = media_.subtitles[i];
        subtitle_->addItem(subtitleTrackText(track, int(i) + 1, defaultWord), int(i));
        if (track.kind == SubtitleKind::Picture) {
            // Picture tracks stay listed but greyed and turn on the note below.
            enableEntry(subtitle_, int(i), false);
            pictureTracks = true;
        }
    }

    auto* form = new QFormLayout;
    form->addRow(tr_("1st audio:"), firstAudio_);
    form->addRow(tr_("2nd audio:"), secondAudio_);
    form->addRow(tr_("Subtitles:"), subtitle_);
    layout->addLayout(form);
    if (pictureTracks) {
        auto* why = new QLabel(tr_("Picture subtitles (DVD, Blu-ray, DVB) cannot be burned in yet: "
                                   "only text subtitles can."),
                               this);
        why->setObjectName(QStringLiteral("pictureSubtitlesNote"));
        why->setWordWrap(true);
        layout->addWidget(why);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("trackChooserOkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr_("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A change of the 1st audio refilters the 2nd list; a change of the 2nd only rechecks OK,
    // since the 1st list never depends on it.
    connect(firstAudio_, &QComboBox::currentIndexChanged, this,
            &TrackChooserWindow::followFirstAudio);
    connect(secondAudio_, &QComboBox::currentIndexChanged, this,
            [this] { ok_->setEnabled(validTrackChoice(media_, choice())); });
}

void TrackChooserWindow::followFirstAudio() {
    const int first = firstAudio_->currentData().toInt();
    for (std::size_t i = 0; i < media_.audio.size(); ++i) {
        // E.g. first = 1 greys track 1 in the second list and offers every other.
        enableEntry(secondAudio_, int(i), int(i) != first);
    }
    // Without a 1st audio track there is no 2nd.
    enableEntry(secondAudio_, noTrack, true);
    // When the 1st audio changes to the track the 2nd showed, the 2nd goes back to none.
    if (first == noTrack || secondAudio_->currentData().toInt() == first) {
        select(secondAudio_, noTrack);
    }
    // With no 1st audio the 2nd list is disabled, and choice then ignores it.
    secondAudio_->setEnabled(first != noTrack);
    ok_->setEnabled(validTrackChoice(media_, choice()));
}

TrackChoice TrackChooserWindow::choice() const {
    TrackChoice choice;
    for (const QComboBox* list : {firstAudio_, secondAudio_}) {
        const int track = list->currentData().toInt();
        // A disabled list adds no track, whatever it shows.
        if (track != noTrack && list->isEnabled()) {
            choice.audio.push_back(track);
        }
    }
    const int subtitle = subtitle_->currentData().toInt();
    // No subtitle leaves choice.subtitle unset.
    if (subtitle != noTrack) {
        choice.subtitle = subtitle;
    }
    return choice;
}

} // namespace ombrel
