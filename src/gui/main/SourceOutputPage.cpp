/*
 * Builds the main window's source and output page from two groups: an Open AVI button beside a
 * read-only path field, and a Save AVI button with its own read-only path field, an editable
 * target-size list in MB and a line for the bits-per-pixel estimate. Every caption and hint goes
 * through WindowTexts, so it follows each language change. The code only creates widgets and lays
 * them out; it connects no signals.
 */
#include "gui/context/ControlNames.h"
#include "gui/main/Panels.h"
#include "gui/main/WindowTexts.h"
#include "i18n/Marker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel {

namespace {

// The path fields are read-only, so their text can be set by code but not typed by the user.
QLineEdit* pathField(const char* name) {
    auto* field = named<QLineEdit>(name);
    field->setReadOnly(true);
    return field;
}

QGroupBox* sourceFileBox(WindowTexts& texts) {
    auto* box = titledBox(texts, controls::sourceFileBox, NL_("Source file"));
    auto* open = captionedButton(texts, controls::openAviButton, NL_("Open AVI"),
                                 NL_("Click to open your input AVI file."));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(open);
    // Stretch factor 1 gives the path field all the spare width, while the button keeps its own
    // size.
    layout->addWidget(pathField(controls::sourcePathField), 1);
    return box;
}

QGroupBox* outputFileBox(WindowTexts& texts) {
    auto* box = titledBox(texts, controls::outputFileBox, NL_("Output file"));
    auto* save = captionedButton(
        texts, controls::saveAviButton, NL_("Save AVI"),
        NL_("Click to set the name for your new AVI file and show where to save it."));

    auto* sizeLabel = named<QLabel>(controls::targetSizeLabel);
    texts.caption(sizeLabel, NL_("New AVI size ="));
    texts.hint(sizeLabel, NL_("Here you have to define a target size of your new AVI."));
    // The sizes are numbers, the same in every language.
    auto* sizes = named<QComboBox>(controls::targetSizeList);
    // Editable, so any size can be typed; the listed values are only suggestions.
    sizes->setEditable(true);
    sizes->addItems({QStringLiteral("350"), QStringLiteral("700"), QStringLiteral("800"),
                     QStringLiteral("1400"), QStringLiteral("2100"), QStringLiteral("2350")});
    // Set after addItems, so the size shown at first is the 700 entry of the list.
    sizes->setCurrentText(QStringLiteral("700"));
    // Keeps the box wide enough for five characters, one more than the longest listed size (2350).
    sizes->setMinimumContentsLength(5);
    texts.hint(sizes, NL_("Enter a desired value or choose one of available sizes."));
    auto* unit = named<QLabel>(controls::targetSizeUnitLabel);
    texts.caption(unit, NL_("MB"));

    auto* layout = new QGridLayout(box);
    layout->addWidget(save, 0, 0);
    // The output path spans columns 1 to 4, so it runs under the size list, the unit and the
    // stretching column.
    layout->addWidget(pathField(controls::outputPathField), 0, 1, 1, 4);
    layout->addWidget(sizeLabel, 1, 0, Qt::AlignRight);
    layout->addWidget(sizes, 1, 1);
    layout->addWidget(unit, 1, 2);
    auto* estimate = named<QLabel>(controls::qualityEstimateLine);
    texts.hint(estimate, NL_("Bits per pixel: the bits the video may spend on each pixel of each "
                             "frame. From about 0.2 XviD looks good; below about 0.1 it turns "
                             "blocky."));
    layout->addWidget(estimate, 2, 1, 1, 4);
    // Column 4 takes all extra width, which keeps the size list and its MB label side by side.
    layout->setColumnStretch(4, 1);
    return box;
}

} // namespace

QWidget* buildSourceOutputPage(WindowTexts& texts) {
    auto* page = named<QWidget>(controls::sourceOutputPage);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sourceFileBox(texts));
    layout->addWidget(outputFileBox(texts));
    // The stretch pushes both groups to the top of the page.
    layout->addStretch(1);
    return page;
}

} // namespace ombrel
