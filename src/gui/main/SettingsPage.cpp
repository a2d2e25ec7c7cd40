/*
 * Builds the per-job settings page: a titled box holding the priority label and list on one row,
 * then one check box for each entry of a fixed table, followed by an explanatory paragraph. Each
 * widget is created under a control name, and its caption and hint are registered in the window
 * texts, which set the displayed text. Nothing here reads or stores the settings' values.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace ombrel {

namespace {

// One check box of the box: its control name and its untranslated caption and hint.
struct JobOption {
    const char* name;
    const char* caption;
    const char* hint;
};

// The check boxes appear in the box in this order. Adding an entry adds a check box with its texts
// and needs no other change here.
const JobOption jobOptions[] = {
    {controls::turboModeCheckBox, NL_("Use Turbo mode"),
     // xgettext:no-c-format
     NL_("This option forces XviD to use Turbo mode.\n\rYou'll get up to 20% quicker speed at the "
         "expense of some minor quality loss.")},
    {controls::disableBVopsCheckBox, NL_("Disable B-VOPs"),
     NL_("Check this option to turn off B-VOPs during encoding.")},
    {controls::showXvidStatusCheckBox, NL_("Show XviD status window"),
     NL_("Enable this option if you want to see XviD codec status window during the "
         "recompression.")},
    {controls::deleteTemporaryFilesCheckBox, NL_("Delete temporary files"),
     NL_("All temporary files will be deleted after recompression.")},
    {controls::deleteSourceCheckBox, NL_("Delete source file"),
     NL_("The source AVI will be deleted after successfull recompression.")},
    {controls::editScriptCheckBox, NL_("Edit avs script (advanced)"),
     NL_("Check to edit AviSynth script before the reencoding process (only advanced users!). ")},
};

} // namespace

QWidget* buildSettingsPage(WindowTexts& texts) {
    auto* page = named<QWidget>(controls::settingsPage);
    auto* box = titledBox(texts, controls::jobSettingsBox, NL_("Job settings"));

    auto* priorityLabel = named<QLabel>(controls::priorityLabel);
    texts.caption(priorityLabel, NL_("Process priority"));
    // Its four items are set, and set again after a language change, by whoever keeps the
    // "Priority" setting: the list must keep its position when the texts change.
    auto* priorities = named<QComboBox>(controls::priorityList);
    texts.hint(priorities, NL_("Priority of the re-encoding."));
    // The buddy lets the label's mnemonic move focus to the list.
    priorityLabel->setBuddy(priorities);
    auto* priorityRow = new QHBoxLayout;
    priorityRow->addWidget(priorityLabel);
    priorityRow->addWidget(priorities);
    // The stretch keeps the list at its natural width on the left of the row.
    priorityRow->addStretch(1);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(priorityRow);
    for (const JobOption& option : jobOptions) {
        auto* check = named<QCheckBox>(option.name);
        texts.caption(check, option.caption);
        texts.hint(check, option.hint);
        layout->addWidget(check);
    }

    auto* explanation = named<QLabel>(controls::jobSettingsExplanation);
    // Word wrap lets the long explanation fit the page width instead of widening the page.
    explanation->setWordWrap(true);
    texts.caption(explanation,
                  NL_("All these settings are specific for one job. This way you are able to set "
                      "a specific action for each job. For example you can use Turbo mode just "
                      "for some of your jobs. You can force deleting all temporary files for one "
                      "job and leave (save) them for another one. "));

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(box);
    pageLayout->addWidget(explanation);
    // The trailing stretch keeps the box and the text at the top when the page is taller than they
    // need.
    pageLayout->addStretch(1);
    return page;
}

} // namespace ombrel
