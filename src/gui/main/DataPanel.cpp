/*
 * Builds the "Data" panel that describes the loaded clip. It has a wrapped, framed title, a
 * "Video" heading with seven labelled rows, and an "Audio" heading row with stream and "Tracks..."
 * buttons. Below these come a red "No audio stream" note and five audio rows. Value fields are
 * mouse-selectable labels named for lookup. The two stream buttons, the tracks button and the note
 * start hidden, so whoever fills the panel decides which to show. Three audio row labels are named
 * as well, so they too can be reached by name.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

namespace {

// The headings' colour, the same in every theme.
constexpr char headingColour[] = "#1189F9";

// Bold and coloured through the label's own font and palette, leaving the application's font and
// palette as they are.
QLabel* heading(WindowTexts& texts, const char* name, const char* caption, const char* hint) {
    auto* label = named<QLabel>(name);
    texts.caption(label, caption);
    texts.hint(label, hint);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromLatin1(headingColour)));
    label->setPalette(palette);
    return label;
}

QLabel* valueField(const char* name) {
    auto* field = named<QLabel>(name);
    // Values can be selected and copied with the mouse; being labels, they cannot be edited.
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

// Row labels are anonymous unless `labelName` is given. A named label can be reached later through
// WindowContext::control like any other control.
void addRow(QFormLayout* form, WindowTexts& texts, const char* caption, const char* fieldName,
            const char* labelName = nullptr) {
    auto* label = labelName ? named<QLabel>(labelName) : new QLabel;
    texts.caption(label, caption);
    form->addRow(label, valueField(fieldName));
}

// Right-aligned labels end at one column. AllNonFixedFieldsGrow lets the value fields take the
// remaining width. A vertical spacing of 2 keeps the rows tight.
QFormLayout* fieldsLayout() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(2);
    return form;
}

} // namespace

QGroupBox* buildDataPanel(WindowTexts& texts) {
    auto* panel = titledBox(texts, controls::dataPanel, NL_("Data"));

    auto* title = named<QLabel>(controls::dataTitleField);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFrameShape(QFrame::StyledPanel);
    // The fixed minimum height keeps the panel's layout from shifting when the title's text is
    // empty or short.
    title->setMinimumHeight(36);
    texts.hint(title, NL_("Here you can find the informations about current loaded AVI clip."));

    QFormLayout* video = fieldsLayout();
    addRow(video, texts, NL_("Time:"), controls::timeField);
    addRow(video, texts, NL_("Frames:"), controls::framesField);
    addRow(video, texts, NL_("Size:"), controls::sizeField);
    addRow(video, texts, NL_("Fps:"), controls::fpsField);
    addRow(video, texts, NL_("Resolution:"), controls::resolutionField);
    addRow(video, texts, NL_("MPEG-4 codec:"), controls::codecField);
    addRow(video, texts, NL_("Bitrate:"), controls::videoBitrateField);

    auto* firstAudio = captionedButton(texts, controls::firstAudioButton, NL_("1st audio"),
                                       NL_("Click to see 1st audio stream properties."));
    auto* secondAudio = captionedButton(texts, controls::secondAudioButton, NL_("2nd audio"),
                                        NL_("Click to see 2nd audio stream properties."));
    // Both stream buttons toggle between pressed and released, and start hidden like "Tracks..."
    // below.
    for (QPushButton* button : {firstAudio, secondAudio}) {
        button->setCheckable(true);
        button->hide();
    }
    auto* tracks =
        captionedButton(texts, controls::tracksButton, NL_("Tracks..."),
                        NL_("Choose the audio tracks and the subtitle track a job takes from this "
                            "file."));
    tracks->hide();
    auto* audioHeadingRow = new QHBoxLayout;
    audioHeadingRow->addWidget(
        heading(texts, controls::audioHeading, NL_("Audio"), NL_("Here you have all audio data.")));
    audioHeadingRow->addStretch(1);
    audioHeadingRow->addWidget(firstAudio);
    audioHeadingRow->addWidget(secondAudio);
    audioHeadingRow->addWidget(tracks);

    auto* noAudio = named<QLabel>(controls::noAudioNote);
    texts.caption(noAudio, NL_("No audio stream"));
    // Starts from the label's own palette, so only the text colour changes.
    QPalette red = noAudio->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    noAudio->setPalette(red);
    noAudio->setAlignment(Qt::AlignCenter);
    noAudio->hide();

    QFormLayout* audio = fieldsLayout();
    addRow(audio, texts, NL_("Type:"), controls::audioTypeField);
    addRow(audio, texts, NL_("Channels:"), controls::audioChannelsField,
           controls::audioChannelsLabel);
    addRow(audio, texts, NL_("Sample rate:"), controls::audioSampleRateField);
    addRow(audio, texts, NL_("Size:"), controls::audioSizeField, controls::audioSizeLabel);
    addRow(audio, texts, NL_("Bitrate:"), controls::audioBitrateField, controls::audioBitrateLabel);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    layout->addWidget(
        heading(texts, controls::videoHeading, NL_("Video"), NL_("Here you have all video data.")));
    layout->addLayout(video);
    layout->addSpacing(4);
    // The heading row comes before the note and the audio rows, so the buttons stay on the
    // heading's line whichever of these is shown.
    layout->addLayout(audioHeadingRow);
    layout->addWidget(noAudio);
    layout->addLayout(audio);
    layout->addStretch(1);
    return panel;
}

} // namespace ombrel
