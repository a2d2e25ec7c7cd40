/*
 * Builds the "Additions" page: a row of three groups (resolution buttons, audio conversion, black
 * borders) above the subtitle and logo groups. Each builder creates its controls under names from
 * ControlNames.h and sets their captions and hints through WindowTexts. Nothing is connected here;
 * a controller later finds these controls by the same names through WindowContext::control. The
 * subtitle and logo groups come from one builder fed a FileAdditionNames table, so both keep the
 * same grid.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel {

namespace {

// Two stacked buttons with no stretch: this group's height sets how tall the top row is.
QGroupBox* resolutionBox(WindowTexts& texts) {
    QGroupBox* group = titledBox(texts, controls::resolutionBox, NL_("Resolution"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(captionedButton(texts, controls::croppingButton, NL_("Cropping"),
                                      NL_("Here you can crop your source image.")));
    layout->addWidget(
        captionedButton(texts, controls::resizingButton, NL_("Resizing"),
                        NL_("Here you can change the resolution of the source image.")));
    return group;
}

QGroupBox* audioBox(WindowTexts& texts) {
    QGroupBox* group = titledBox(texts, controls::audioBox, NL_("Audio"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(captionedButton(
        texts, controls::audioConversionButton, NL_("Audio conversion"),
        NL_("Here you can covnvert or reencode your audio stream(s).\n\rAvailable only "
            "for ac3 and mp3 audio formats.")));
    // The stretch takes the spare height below the single button, so the button stays at the top
    // in line with its neighbours in the row.
    layout->addStretch(1);
    return group;
}

QGroupBox* bordersBox(WindowTexts& texts) {
    QGroupBox* group = titledBox(texts, controls::bordersBox, NL_("Black Borders"));
    auto* enable = named<QCheckBox>(controls::bordersCheckBox);
    texts.caption(enable, NL_("Enable/disable"));
    texts.hint(enable, NL_("Checking this option you can add black borders at the bottom and at "
                           "the top of your movie."));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(enable);
    // Same as in the audio group: the checkbox stays at the top however tall the row becomes.
    layout->addStretch(1);
    return group;
}

// The subtitle and logo groups share their shape: a switch, "Load", "settings" and the file.
struct FileAdditionNames {
    // The members box, checkBox, load, settings and field are control names; the others are
    // titles, captions and hints. The struct is filled by position in buildAdditionsPage, so its
    // member order must match those brace lists.
    const char* box;
    const char* title;
    const char* checkBox;
    const char* checkHint;
    const char* load;
    const char* loadCaption;
    const char* loadHint;
    const char* settings;
    const char* settingsCaption;
    const char* settingsHint;
    const char* field;
};

// The switch, "Load" and "settings" share row 0. The path field takes row 1 across all three
// columns.
QGroupBox* fileAdditionBox(WindowTexts& texts, const FileAdditionNames& names) {
    QGroupBox* group = titledBox(texts, names.box, names.title);
    auto* enable = named<QCheckBox>(names.checkBox);
    texts.caption(enable, NL_("Enable/disable"));
    texts.hint(enable, names.checkHint);
    auto* field = named<QLineEdit>(names.field);
    // The path cannot be typed into; only code sets its text.
    field->setReadOnly(true);
    auto* layout = new QGridLayout(group);
    layout->addWidget(enable, 0, 0);
    layout->addWidget(captionedButton(texts, names.load, names.loadCaption, names.loadHint), 0, 1);
    layout->addWidget(
        captionedButton(texts, names.settings, names.settingsCaption, names.settingsHint), 0, 2);
    layout->addWidget(field, 1, 0, 1, 3);
    // Only column 0 stretches, so the checkbox's column takes the extra width and both buttons
    // keep their natural size at the right.
    layout->setColumnStretch(0, 1);
    return group;
}

} // namespace

QWidget* buildAdditionsPage(WindowTexts& texts) {
    auto* page = named<QWidget>(controls::additionsPage);
    auto* top = new QHBoxLayout;
    // Each of the three groups has stretch factor 1, so they share the row's width equally.
    top->addWidget(resolutionBox(texts), 1);
    top->addWidget(audioBox(texts), 1);
    top->addWidget(bordersBox(texts), 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(fileAdditionBox(
        texts, {controls::subtitlesBox, NL_("Subtitles"), controls::subtitlesCheckBox,
                NL_("Click to enable (disable) subtitles to be added to your movie."),
                controls::loadSubtitlesButton, NL_("Load subtitles"),
                NL_("Here you can choose your subtitle text files"),
                controls::subtitleSettingsButton, NL_("Subtitles - settings"),
                NL_("Enabled only for ssa or ass subtitle formats.\n\rHere you can change: "
                    "position, color and size of your subtitles."),
                controls::subtitlesPathField}));
    layout->addWidget(fileAdditionBox(
        texts,
        {controls::logoBox, NL_("Logo"), controls::logoCheckBox,
         NL_("Click to enable (disable) logo to be added to your movie."), controls::loadLogoButton,
         NL_("Load logo"), NL_("Here you can choose your bmp logo files."),
         controls::logoSettingsButton, NL_("Logo - settings"),
         NL_("Here you can set some properties of your logo (position, duration, etc.)."),
         controls::logoPathField}));
    // The final stretch keeps every group at the top when the page is taller than its content.
    layout->addStretch(1);
    return page;
}

} // namespace ombrel
