/*
 * Builds the "Applications control panel": one box each for VirtualDubMod, XviD and AviSynth, plus
 * an "About..." button. Each box shows the tool's picture beside read-only, centred "Status" and
 * "Version" fields. toolBox hands the box's grid back through an out parameter so the caller can
 * add to it; only the VirtualDubMod box does, adding its path field and "Set path" button below.
 * The fields are only created and named here; filling them is left to whatever finds them by name.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "gui/pictures/ProgramPictures.h"
#include "i18n/Marker.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel {

namespace {

// `tool` chooses the pixmap; the remaining members are control names and marked texts. Filled by
// position, so the order must match the brace lists below.
struct ToolBoxNames {
    ToolPicture tool;
    const char* box;
    const char* title;
    const char* picture;
    const char* pictureHint;
    const char* status;
    const char* version;
};

QLineEdit* readOnlyField(const char* name) {
    auto* field = named<QLineEdit>(name);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// A tool's box: its picture beside the "Status" and "Version" fields.
QGroupBox* toolBox(WindowTexts& texts, const ToolBoxNames& names, QGridLayout*& grid) {
    auto* box = titledBox(texts, names.box, names.title);
    auto* picture = named<QLabel>(names.picture);
    // The fixed 48x48 size keeps the picture column the same width in all three boxes. The pixmap
    // is asked for at the application's device pixel ratio.
    picture->setFixedSize(48, 48);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(toolPicture(names.tool, qApp->devicePixelRatio()));
    texts.hint(picture, names.pictureHint);
    auto* statusLabel = new QLabel;
    texts.caption(statusLabel, NL_("Status"));
    auto* versionLabel = new QLabel;
    texts.caption(versionLabel, NL_("Version"));

    // Each caption above its field, so the narrow boxes keep room for a whole version text.
    grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    // The picture spans rows 0 to 3 of column 0, aligned to the top. Each caption sits directly
    // above its field in column 1. Row 4 is empty with stretch 1, so the four rows stay packed at
    // the top when the box is taller.
    grid->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(statusLabel, 0, 1);
    grid->addWidget(readOnlyField(names.status), 1, 1);
    grid->addWidget(versionLabel, 2, 1);
    grid->addWidget(readOnlyField(names.version), 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return box;
}

} // namespace

QGroupBox* buildApplicationsControlPanel(WindowTexts& texts) {
    auto* panel =
        titledBox(texts, controls::applicationsControlPanel, NL_("Applications control panel"));

    // Filled by toolBox so rows can be appended to this one box's grid.
    QGridLayout* virtualDubModGrid = nullptr;
    QGroupBox* virtualDubMod = toolBox(
        texts,
        {ToolPicture::VirtualDubMod, controls::virtualDubModBox, NL_("VirtualDubMod"),
         controls::virtualDubModPicture,
         NL_("Here you can see if there is any version of VirtualDubMod installed in your system."),
         controls::virtualDubModStatusField, controls::virtualDubModVersionField},
        virtualDubModGrid);
    auto* path = named<QLineEdit>(controls::virtualDubModPathField);
    path->setReadOnly(true);
    auto* setPath =
        captionedButton(texts, controls::setVirtualDubModPathButton, NL_("Set path"),
                        NL_("You can set the path to your VirtualDubMod that will be used to "
                            "recompression."));
    // Row 4 was the empty stretch row; it is reset because it now holds the path field. The path
    // field spans both columns under the picture. "Set path" goes in row 5, right-aligned in
    // column 1.
    virtualDubModGrid->setRowStretch(4, 0);
    virtualDubModGrid->addWidget(path, 4, 0, 1, 2);
    virtualDubModGrid->addWidget(setPath, 5, 1, Qt::AlignRight);

    // XviD and AviSynth add nothing below their fields, so one throwaway pointer receives both
    // grids.
    QGridLayout* unused = nullptr;
    QGroupBox* xvid =
        toolBox(texts,
                {ToolPicture::XviD, controls::xvidBox, NL_("XviD"), controls::xvidPicture,
                 NL_("Here you can see the status of XviD codec."), controls::xvidStatusField,
                 controls::xvidVersionField},
                unused);
    QGroupBox* aviSynth = toolBox(
        texts,
        {ToolPicture::AviSynth, controls::aviSynthBox, NL_("AviSynth"), controls::aviSynthPicture,
         NL_("The informations about AviSynth application installed in your system."),
         controls::aviSynthStatusField, controls::aviSynthVersionField},
        unused);

    auto* about = captionedButton(texts, controls::aboutButton, NL_("About..."),
                                  NL_("About Ombrel (author, homepage, thanks etc.)."));

    auto* layout = new QGridLayout(panel);
    // VirtualDubMod spans both rows of column 0, since it is the tallest box. XviD and AviSynth
    // share row 0, and "About..." sits under AviSynth at the bottom right. Column stretches of
    // 4:3:3 give VirtualDubMod the widest share of spare width.
    layout->addWidget(virtualDubMod, 0, 0, 2, 1);
    layout->addWidget(xvid, 0, 1);
    layout->addWidget(aviSynth, 0, 2);
    layout->addWidget(about, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    layout->setColumnStretch(0, 4);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(2, 3);
    return panel;
}

} // namespace ombrel
