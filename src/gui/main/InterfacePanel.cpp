/*
 * Builds the "Interface" group. The language label and list form the first row; three checkboxes
 * and the association button each span both columns below. Only names, captions and hints are set
 * here; InterfaceController and AssociationController give these controls their behaviour.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ombrel {

QGroupBox* buildInterfacePanel(WindowTexts& texts) {
    auto* panel = titledBox(texts, controls::interfacePanel, NL_("Interface"));

    auto* languageLabel = named<QLabel>(controls::languageLabel);
    texts.caption(languageLabel, NL_("Language"));
    auto* languages = named<QComboBox>(controls::languageList);
    texts.hint(languages,
               NL_("Here you can choose one of available languages for Ombrel interface."));
    // As the list's buddy, the label's shortcut, if its caption has one, moves focus to the list.
    languageLabel->setBuddy(languages);

    // Unlike its neighbours, this checkbox gets a caption but no hint.
    auto* hints = named<QCheckBox>(controls::showHintsCheckBox);
    texts.caption(hints, NL_("Show balloons hints"));
    auto* onTop = named<QCheckBox>(controls::stayOnTopCheckBox);
    texts.caption(onTop, NL_("Stay on top"));
    texts.hint(onTop, NL_("Check this option if you want the main window to stay on top."));
    auto* resets = named<QCheckBox>(controls::jobResetsSettingsCheckBox);
    texts.caption(resets, NL_("Each job resets settings"));
    texts.hint(resets, NL_("Enable this option if you want all settings\n\rto be reseted after "
                           "adding job to the queue."));
    // Its caption and hint follow the association's state; until its owner knows the state the
    // button offers to associate.
    auto* association =
        captionedButton(texts, controls::associationButton, NL_("Associate with AVI file"),
                        NL_("Creates a new action in right-click context menu for AVI files."));

    auto* layout = new QGridLayout(panel);
    layout->addWidget(languageLabel, 0, 0);
    layout->addWidget(languages, 0, 1);
    layout->addWidget(hints, 1, 0, 1, 2);
    layout->addWidget(onTop, 2, 0, 1, 2);
    layout->addWidget(resets, 3, 0, 1, 2);
    layout->addWidget(association, 4, 0, 1, 2);
    // Column 1 stretches, so the language list takes the width beside its label.
    layout->setColumnStretch(1, 1);
    return panel;
}

} // namespace ombrel
