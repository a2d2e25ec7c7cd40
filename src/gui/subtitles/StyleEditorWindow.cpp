/*
 * Builds a style form that differs by format. ASS gets its own outline colour list and an
 * underline box. SSA gets one colour list shared by outline and shadow. read() decides which style
 * fills the form: a stored style unless Restore was pressed; otherwise the file's styles, one
 * shown directly, several through the chooser, none replaced by defaults with a warning. style()
 * gathers the controls into a SubtitleStyle and showStyle() pushes one back, with showing_ holding
 * off sample redraws. use() stores the style line and the replaced style's name. The caller must
 * run readStyles() before showing the window.
 */
#include "gui/subtitles/StyleEditorWindow.h"

#include "gui/subtitles/StyleChooserWindow.h"
#include "gui/subtitles/SubtitleSample.h"
#include "i18n/Marker.h"
#include "jobs/ToolSettings.h"
#include "platform/MessagesInfo.h"
#include "subtitles/StyleReading.h"
#include "subtitles/SubtitleText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace ombrel {

namespace {

// NL_ only marks these texts; they are translated when shown, through messages->translate.
constexpr char noStyleText[] = NL_("There is no style defined in your subtitle file.\r\nOmbrel "
                                   "will use the default values instead.");
constexpr char notSubStationText[] = NL_("This is not valid SubStation Alpha file!");
// The number conversion's own complaint, with the faulty text.
constexpr char notAnInteger[] = NL_("'%1' is not a valid integer value");

// What a sample shows when the file has no dialogue of its own.
const QString sampleFallbackText = QStringLiteral("Ombrel 0123456789");

// The range is set before the value because QSpinBox clamps a value to its current range, which is
// 0 to 99 before setRange.
QSpinBox* spinBox(const char* name, int low, int high, int start, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setValue(start);
    return box;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The outline's and the shadow's boxes: a switch and a size in pixels, with the layout's third row
// left for the edge's own colour.
struct EdgeBox {
    QGroupBox* box;
    QGridLayout* layout;
};

// enabled and size are passed by reference so the caller's member pointers end up pointing at the
// widgets made here. Every edge size runs from 1 to 4 pixels and starts at 1.
EdgeBox edgeBox(const QString& title, QCheckBox*& enabled, const char* switchName,
                const QString& switchHint, QSpinBox*& size, const char* sizeName,
                const QString& sizeCaption, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(box);
    enabled = checkBox(switchName, tr_("Enable"), box);
    enabled->setToolTip(switchHint);
    size = spinBox(sizeName, 1, 4, 1, box);
    layout->addWidget(enabled, 0, 0, 1, 2);
    layout->addWidget(new QLabel(sizeCaption, box), 1, 0);
    layout->addWidget(size, 1, 1);
    return {box, layout};
}

} // namespace

// Keeps scalable, non-private families and sorts them ignoring case. removeDuplicates compares
// exactly, so names that differ only in case both stay, next to each other.
QStringList subtitleFontFamilies() {
    QStringList families;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family)) {
            families << family;
        }
    }
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    families.removeDuplicates();
    return families;
}

StyleEditorWindow::StyleEditorWindow(Setup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
    const bool ass = setup_.format == SubtitleFormat::Ass;
    setObjectName(QString::fromLatin1(ass ? "assStyleEditor" : "ssaStyleEditor"));
    setWindowTitle(ass ? tr_("Advanced SubStation Alpha subtitles settings")
                       : tr_("SubStation Alpha subtitles settings"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    // Fills the controls with default values until readStyles() replaces them.
    showStyle(SubtitleStyle{});
}

void StyleEditorWindow::build() {
    const bool ass = setup_.format == SubtitleFormat::Ass;

    auto* fontBox = new QGroupBox(tr_("Font"), this);
    auto* fontLayout = new QGridLayout(fontBox);
    fonts_ = new QComboBox(fontBox);
    fonts_->setObjectName(QStringLiteral("fontList"));
    fonts_->addItems(subtitleFontFamilies());
    fonts_->setMinimumWidth(200);
    // Font size runs from 8 to 36 and starts at 22.
    size_ = spinBox("sizeField", 8, 36, 22, fontBox);
    primaryColour_ = new ColourList(setup_.pickColour, fontBox);
    primaryColour_->setObjectName(QStringLiteral("primaryColourList"));
    fontLayout->addWidget(fonts_, 0, 0, 1, 2);
    fontLayout->addWidget(new QLabel(tr_("Size"), fontBox), 1, 0);
    fontLayout->addWidget(size_, 1, 1);
    fontLayout->addWidget(new QLabel(tr_("Colour"), fontBox), 2, 0);
    fontLayout->addWidget(primaryColour_, 2, 1);

    const EdgeBox outline = edgeBox(tr_("Outline"), outline_, "outlineCheckBox",
                                    tr_("Check to enable outline settings."), outlineWidth_,
                                    "outlineWidthField", tr_("Width (px)"), this);
    const EdgeBox shadow =
        edgeBox(tr_("Shadow"), shadow_, "shadowCheckBox", tr_("Check to enable shadow settings."),
                shadowDepth_, "shadowDepthField", tr_("Depth (px)"), this);

    // Made with the window as parent. With ASS it moves into the shadow box; with SSA it goes in a
    // row of its own under both edge boxes, because it colours both edges.
    shadowColour_ = new ColourList(setup_.pickColour, this);
    shadowColour_->setObjectName(QStringLiteral("shadowColourList"));
    auto* edges = new QHBoxLayout;
    edges->addWidget(outline.box);
    edges->addWidget(shadow.box);
    auto* edgeColumn = new QVBoxLayout;
    edgeColumn->addLayout(edges);
    if (ass) {
        outlineColour_ = new ColourList(setup_.pickColour, outline.box);
        outlineColour_->setObjectName(QStringLiteral("outlineColourList"));
        outlineColour_->setToolTip(tr_("Choose the desired colour for font outline."));
        outline.layout->addWidget(outlineColour_, 2, 0, 1, 2);
        shadowColour_->setParent(shadow.box);
        shadowColour_->setToolTip(tr_("Choose the colour of the shadow."));
        shadow.layout->addWidget(shadowColour_, 2, 0, 1, 2);
    } else {
        shadowColour_->setToolTip(tr_("Choose the colour of the shadow and outline."));
        auto* shared = new QHBoxLayout;
        shared->addWidget(new QLabel(tr_("Colour"), this));
        shared->addWidget(shadowColour_, 1);
        edgeColumn->addLayout(shared);
    }

    auto* styleBox = new QGroupBox(tr_("Style"), this);
    auto* styleLayout = new QHBoxLayout(styleBox);
    bold_ = checkBox("boldCheckBox", tr_("Bold"), styleBox);
    italic_ = checkBox("italicCheckBox", tr_("Italic"), styleBox);
    styleLayout->addWidget(bold_);
    styleLayout->addWidget(italic_);
    if (ass) {
        underline_ = checkBox("underlineCheckBox", tr_("Underline"), styleBox);
        styleLayout->addWidget(underline_);
    } else {
        // SSA has no underline box, so underline_ stays null. Code that reads it must check it
        // first.
        styleBox->setToolTip(tr_("In ssa format only bold and italic fonts are possible."));
    }
    edgeColumn->addWidget(styleBox);

    auto* marginBox = new QGroupBox(tr_("Bottom margin"), this);
    auto* marginLayout = new QVBoxLayout(marginBox);
    marginSlider_ = new QSlider(Qt::Vertical, marginBox);
    marginSlider_->setObjectName(QStringLiteral("marginSlider"));
    marginSlider_->setRange(0, 200);
    marginSlider_->setValue(20);
    margin_ = spinBox("marginField", 0, 200, 20, marginBox);
    marginLayout->addWidget(marginSlider_, 1, Qt::AlignHCenter);
    marginLayout->addWidget(margin_);
    // The slider and the spin box update each other. The loop stops after one round because
    // setting a value equal to the current one emits no valueChanged.
    connect(marginSlider_, &QSlider::valueChanged, margin_, &QSpinBox::setValue);
    connect(margin_, &QSpinBox::valueChanged, marginSlider_, &QSlider::setValue);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fontBox);
    left->addLayout(edgeColumn);
    top->addLayout(left, 1);
    top->addWidget(marginBox);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption,
                                        const QString& hint) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setToolTip(hint);
        // Focusing one of these buttons does not make it the button that Enter presses.
        pushButton->setAutoDefault(false);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    previewButton_ = button("previewButton", tr_("Preview"),
                            tr_("Press to preview a clip with new selected settings."));
    QPushButton* useButton =
        button("useButton", tr_("Use"), tr_("Click to use all new settings for your subs."));
    QPushButton* restoreButton =
        button("restoreButton", tr_("Restore"),
               ass ? tr_("Restores all values to ASS file default settings.")
                   : tr_("Restores all values to SSA file default settings."));
    QPushButton* cancelButton =
        button("cancelButton", tr_("Cancel"),
               tr_("Cancels all current settings and returns to your previous settings."));
    connect(previewButton_, &QPushButton::clicked, this, &StyleEditorWindow::preview);
    connect(useButton, &QPushButton::clicked, this, &StyleEditorWindow::use);
    connect(restoreButton, &QPushButton::clicked, this, &StyleEditorWindow::restore);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    sample_ = new SubtitleSampleView(this);
    sample_->setObjectName(QStringLiteral("subtitleSample"));
    // Shown until read() finds a line of dialogue in the file.
    sample_->setText(sampleFallbackText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sample_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The window keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(outline_, &QCheckBox::toggled, this, &StyleEditorWindow::enableEdges);
    connect(shadow_, &QCheckBox::toggled, this, &StyleEditorWindow::enableEdges);
    // underline_ and outlineColour_ are null for SSA, so they are skipped here and in the next
    // loop.
    for (QCheckBox* box : {outline_, shadow_, bold_, italic_, underline_}) {
        if (box) {
            connect(box, &QCheckBox::toggled, this, &StyleEditorWindow::updateSample);
        }
    }
    for (QSpinBox* box : {size_, outlineWidth_, shadowDepth_, margin_}) {
        connect(box, &QSpinBox::valueChanged, this, &StyleEditorWindow::updateSample);
    }
    for (ColourList* list : {primaryColour_, outlineColour_, shadowColour_}) {
        if (list) {
            connect(list, &ColourList::colourChanged, this, &StyleEditorWindow::updateSample);
        }
    }
    // currentTextChanged also fires when setFontName selects a font it inserted.
    connect(fonts_, &QComboBox::currentTextChanged, this, &StyleEditorWindow::updateSample);
}

SubtitleStyle StyleEditorWindow::style() const {
    SubtitleStyle style;
    style.font = fonts_->currentText();
    style.size = size_->value();
    style.primaryColour = primaryColour_->colour();
    style.outline = outline_->isChecked();
    style.outlineWidth = outlineWidth_->value();
    style.shadow = shadow_->isChecked();
    style.shadowDepth = shadowDepth_->value();
    style.shadowColour = shadowColour_->colour();
    // With SSA the single list colours both edges, so the outline colour copies the shadow colour.
    style.outlineColour = outlineColour_ ? outlineColour_->colour() : style.shadowColour;
    style.bold = bold_->isChecked();
    style.italic = italic_->isChecked();
    // Always false for SSA, which has no underline box.
    style.underline = underline_ && underline_->isChecked();
    style.bottomMargin = margin_->value();
    return style;
}

void StyleEditorWindow::showStyle(const SubtitleStyle& style) {
    // The sample is drawn once, for the whole style, not once per control.
    showing_ = true;
    setFontName(style.font);
    size_->setValue(style.size);
    primaryColour_->setColour(style.primaryColour);
    outline_->setChecked(style.outline);
    outlineWidth_->setValue(style.outlineWidth);
    shadow_->setChecked(style.shadow);
    shadowDepth_->setValue(style.shadowDepth);
    shadowColour_->setColour(style.shadowColour);
    if (outlineColour_) {
        outlineColour_->setColour(style.outlineColour);
    } else if (style.outline && !style.shadow) {
        shadowColour_->setColour(style.outlineColour);
    }
    bold_->setChecked(style.bold);
    italic_->setChecked(style.italic);
    if (underline_) {
        underline_->setChecked(style.underline);
    }
    margin_->setValue(style.bottomMargin);
    showing_ = false;
    // Edge controls are enabled only after every switch has its new state, and the sample is then
    // drawn once.
    enableEdges();
    updateSample();
}

void StyleEditorWindow::setFontName(const QString& font) {
    // Needs an exact, case-sensitive match. A missing font is inserted at its case-insensitive
    // sorted place. For example, "Tahoma" goes into ["Arial", "Verdana"] at index 1, since
    // "Verdana" is the first entry not below it.
    if (fonts_->findText(font, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        // A font the file names that is not installed stays a choice, so "Use" keeps it.
        int at = 0;
        while (at < fonts_->count() &&
               QString::compare(fonts_->itemText(at), font, Qt::CaseInsensitive) < 0) {
            ++at;
        }
        fonts_->insertItem(at, font);
    }
    // This second search now finds either the existing entry or the one just inserted.
    fonts_->setCurrentIndex(fonts_->findText(font, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QString StyleEditorWindow::styleLine() const {
    return buildStyleLine(style(), setup_.format);
}

// With ASS each colour list follows its own switch. With SSA the shared list stays usable while
// either edge is on.
void StyleEditorWindow::enableEdges() {
    outlineWidth_->setEnabled(outline_->isChecked());
    shadowDepth_->setEnabled(shadow_->isChecked());
    if (outlineColour_) {
        outlineColour_->setEnabled(outline_->isChecked());
        shadowColour_->setEnabled(shadow_->isChecked());
    } else {
        shadowColour_->setEnabled(outline_->isChecked() || shadow_->isChecked());
    }
}

void StyleEditorWindow::updateSample() {
    if (!showing_) {
        sample_->showStyle(style());
    }
}

// Failure and cancelling both return false, so the caller does not open the editor.
bool StyleEditorWindow::readStyles() {
    return read() == ReadOutcome::Shown;
}

StyleEditorWindow::ReadOutcome StyleEditorWindow::read() {
    const auto shown = [](bool ok) { return ok ? ReadOutcome::Shown : ReadOutcome::Failed; };
    const std::optional<SubtitleStyleSetting> stored =
        ToolSettings(*setup_.settings).subtitleStyle();
    QString error;
    // The file is read even when a stored style will be shown, so the sample shows the file's own
    // first dialogue line.
    const std::optional<QStringList> lines = readSubtitleLines(setup_.subtitlePath, &error);
    if (lines) {
        const QString text = firstDialogueText(*lines);
        sample_->setText(text.isEmpty() ? sampleFallbackText : text);
    }
    // The stored style wins unless Restore asked for the file's values. If the file could not be
    // read, the stored style still shows, with the fallback sample text.
    if (stored && !restoring_) {
        return shown(displayStyle(stored->newStyle, stored->oldStyleName));
    }
    // Only without a stored style does an unreadable file stop the editor, with the reader's error
    // text.
    if (!lines) {
        setup_.messages->error(error);
        return ReadOutcome::Failed;
    }
    const QStringList candidates = styleCandidates(*lines, setup_.format);
    if (candidates.size() == 1) {
        // The style's name is taken from its own line and becomes the name of the style that Use
        // replaces.
        return shown(displayStyle(candidates.constFirst(), styleLineName(candidates.constFirst())));
    }
    if (candidates.size() > 1) {
        // The chooser runs its own event loop and is asked for its result once it has closed;
        // nothing is destroyed from inside its handlers.
        StyleChooserWindow chooser(candidates, this);
        // A chooser that is cancelled or closed returns Cancelled, not Failed. restore() depends
        // on the difference.
        if (chooser.exec() != QDialog::Accepted) {
            return ReadOutcome::Cancelled;
        }
        const QString chosen = chooser.chosenLine();
        return shown(displayStyle(chosen, styleLineName(chosen)));
    }
    // An empty styleName_ makes Use replace every style. The defaults are then shown and counted
    // as a success.
    setup_.messages->warning(setup_.messages->translate(QString::fromUtf8(noStyleText)));
    styleName_.clear();
    showStyle(SubtitleStyle{});
    return ReadOutcome::Shown;
}

bool StyleEditorWindow::displayStyle(const QString& line, const QString& name) {
    const StyleReading reading = readStyleLine(line, setup_.format);
    if (!reading.style) {
        MessagesInfo& messages = *setup_.messages;
        // A line cut short gets the not-SubStation message. Otherwise the text of the field that
        // failed to convert fills the %1 of the integer message.
        messages.error(
            reading.tooFewFields
                ? messages.translate(QString::fromUtf8(notSubStationText))
                : messages.translate(QString::fromUtf8(notAnInteger)).arg(reading.faultyField));
        return false;
    }
    // Set only after the line has been read, so a faulty line leaves both the name and the
    // controls unchanged.
    styleName_ = name;
    showStyle(*reading.style);
    return true;
}

void StyleEditorWindow::use() {
    // Stores the line built from the current controls, paired with the name found by read(), in
    // the tool settings.
    ToolSettings(*setup_.settings).storeSubtitleStyle({styleLine(), styleName_});
    accept();
}

void StyleEditorWindow::restore() {
    // Makes read() ignore the stored style and read the file again. The flag stays set until the
    // window is shown again.
    restoring_ = true;
    if (read() == ReadOutcome::Cancelled) {
        // Cancelling the chooser abandons the editing: the editor closes, but only once this
        // handler has returned. A faulty style leaves the values shown as they were.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void StyleEditorWindow::preview() {
    // The runner is optional. Either way the button is disabled until the next showEvent turns it
    // back on.
    if (setup_.preview) {
        ToolPreview tool;
        tool.subtitleStyle = LiveSubtitleStyle{styleLine(), styleName_};
        setup_.preview(tool);
    }
    previewButton_->setEnabled(false);
}

void StyleEditorWindow::showEvent(QShowEvent* event) {
    // Each showing starts with restoring_ cleared, so a readStyles() run before a later showing
    // prefers the stored style again.
    restoring_ = false;
    // Enabled only when the setup says a source is loaded.
    previewButton_->setEnabled(setup_.previewAllowed);
    enableEdges();
    fonts_->setFocus();
    QDialog::showEvent(event);
}

} // namespace ombrel
