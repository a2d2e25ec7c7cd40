/*
 * Tests drive StyleEditorWindow and StyleChooserWindow on one shared QApplication. Each test
 * writes an ASS or SSA file into a temporary folder and builds an editor whose Setup points at
 * three things: a registry file in that folder, a ScriptedMessages recorder, and callbacks that
 * record previews and return pickedColour_ as the picked colour. readStyles reads the file or a
 * stored style, may ask through the messages or the modal chooser, and fills the named controls.
 * use() stores the built line and the replaced style's name through ToolSettings, which stored()
 * reads back. Because the chooser runs its own event loop, answerChooser and refuseChooser queue a
 * zero-delay timer before the call that opens it.
 */
#include "gui/subtitles/StyleChooserWindow.h"
#include "gui/subtitles/StyleEditorWindow.h"
#include "gui/subtitles/SubtitleSample.h"
#include "jobs/ToolSettings.h"
#include "registry/Registry.h"
#include "subtitles/StyleReading.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

QApplication& application() {
    // argc and argv are static because QApplication requires them to stay valid for its whole
    // lifetime. The function-local static builds the application once, on first use, and every
    // test shares it.
    static int argc = 1;
    static char name[] = "subtitles-gui-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Every ASS style line here follows this field order, so after split(u',') index 2 is Fontsize, 3
// PrimaryColour, 16 Outline, 17 Shadow and 21 MarginV.
const QString assHead = "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
                        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                        "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, "
                        "ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
                        "MarginL, MarginR, MarginV, Encoding\n";
const QString eventsHead =
    "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
// Default: bold -1, outline 2, shadow 0, MarginV 35.
const QString defaultStyle = "Style: Default,DejaVu Sans,28,&H0000FFFF,&H000000FF,&H00FF0000,"
                             "&H80000000,-1,0,0,0,100,100,0,0,1,2,0,2,10,10,35,1";
// Sign differs in every field the tests check: italic -1, outline 0, shadow 3, MarginV 60.
const QString signStyle = "Style: Sign,Liberation Serif,20,&H00FFFFFF,&H000000FF,&H00000000,"
                          "&H00000000,0,-1,0,0,100,100,0,0,1,0,3,8,10,10,60,1";
const QString sayDefault = "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello there\n";
const QString saySign = "Dialogue: 0,0:00:03.00,0:00:04.00,Sign,,0,0,0,,EXIT\n";

// Answers the next modal window (the style chooser) once it is up: selects a row, then OK or
// Cancel.
void answerChooser(int row, bool ok, QStringList* listed = nullptr) {
    // A zero-delay shot fires on the next pass of an event loop, which is the chooser's own loop
    // while readStyles or restore blocks in it. The lambda copies row, ok and the listed pointer,
    // so the list it points to must outlive the call. The ASSERT leaves only the lambda.
    QTimer::singleShot(0, [=] {
        auto* chooser = qobject_cast<StyleChooserWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        auto* list = chooser->findChild<QListWidget*>("styleList");
        if (listed) {
            for (int i = 0; i < list->count(); ++i) {
                // The full line text of each row is collected in list order, for the test to
                // compare with the file's style lines.
                listed->append(list->item(i)->text());
            }
        }
        list->setCurrentRow(row);
        chooser->findChild<QPushButton*>(ok ? "okButton" : "cancelButton")->click();
    });
}

// A chooser must not show: one that does fails the test and is cancelled.
void refuseChooser() {
    QTimer::singleShot(0, [] {
        // If no chooser is the active modal widget when the timer fires, the timer does nothing.
        if (auto* chooser = qobject_cast<StyleChooserWindow*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the style chooser showed";
            chooser->reject();
        }
    });
}

class StyleEditor : public testing::Test {
protected:
    StyleEditor() { application(); }

    QString write(const QString& name, const QString& text) {
        // Paths are inside dir_, so each test's files go away with the fixture. The text is
        // written as UTF-8, and the full path is returned.
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }

    std::unique_ptr<StyleEditorWindow> editor(const QString& path,
                                              SubtitleFormat format = SubtitleFormat::Ass) {
        // Each call builds an independent window on the same registry and message recorder, so
        // what one window stores is what the next one reads.
        StyleEditorWindow::Setup setup;
        setup.format = format;
        setup.subtitlePath = path;
        setup.settings = &registry_;
        setup.messages = &messages_;
        setup.previewAllowed = true;
        // Previews are recorded instead of run, for the preview test to inspect.
        setup.preview = [this](const ToolPreview& tool) { previews_.append(tool); };
        // An empty pickedColour_ stands for a cancelled picker.
        setup.pickColour = [this](QWidget*, const QColor&) { return pickedColour_; };
        return std::make_unique<StyleEditorWindow>(setup);
    }

    // Empty when nothing is stored, so EXPECT_FALSE(stored()) checks that nothing was committed.
    std::optional<SubtitleStyleSetting> stored() { return ToolSettings(registry_).subtitleStyle(); }

    template <class T> T* control(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir dir_;
    // dir_ is declared first, so the folder exists before the registry file path is made from it.
    Registry registry_{RegistryRoot::CurrentUser, dir_.filePath("user.reg")};
    ScriptedMessages messages_;
    QList<ToolPreview> previews_;
    std::optional<QColor> pickedColour_;
};

TEST_F(StyleEditor, AFileWithoutStylesGivesTheDefaultLinesAndUseStoresThem) {
    struct Case {
        SubtitleFormat format;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {SubtitleFormat::Ass, "none.ass",
         "Style: OMBRL,Tahoma,22,16777215,65535,0,0,0,0,0,0,100,100,0,0.00,1,1,0,2,20,20,20,1"},
        {SubtitleFormat::Ssa, "none.ssa",
         "Style: OMBRL,Tahoma,22,16777215,65535,65535,0,0,0,1,1,0,2,20,20,20,0,1"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        // Forgetting any stored style matters because a stored style is shown instead of the
        // file's (see the restore test), which would hide the "no style" path.
        ToolSettings(registry_).forgetSubtitleStyle();
        // The file has a Format line and events but no Style line.
        const QString path = write(c.name, assHead + eventsHead + sayDefault + "\n\n");
        auto window = editor(path, c.format);
        refuseChooser();
        ASSERT_TRUE(window->readStyles());
        ASSERT_EQ(messages_.asked().size(), 1);
        EXPECT_EQ(messages_.asked()[0].text,
                  "There is no style defined in your subtitle file.\r\nOmbrel will use the "
                  "default values instead.");
        EXPECT_EQ(window->styleLine(), c.line);
        window->use();
        ASSERT_TRUE(stored());
        EXPECT_EQ(stored()->newStyle, c.line);
        // The empty old name follows because no style of the file is being replaced.
        EXPECT_EQ(stored()->oldStyleName, "");
        EXPECT_EQ(window->result(), QDialog::Accepted);
    }
}

TEST_F(StyleEditor, OneCandidateIsShownAndWrittenBackInTheFilesColourForms) {
    const QString path =
        write("one.ass", assHead + defaultStyle + "\n" + eventsHead + sayDefault + "\n\n");
    auto window = editor(path);
    refuseChooser();
    ASSERT_TRUE(window->readStyles());
    EXPECT_TRUE(messages_.asked().isEmpty());
    EXPECT_EQ(control<QComboBox>(*window, "fontList")->currentText(), "DejaVu Sans");
    EXPECT_EQ(control<QSpinBox>(*window, "sizeField")->value(), 28);
    EXPECT_EQ(control<QComboBox>(*window, "primaryColourList")->currentText(), "Yellow");
    EXPECT_EQ(control<QComboBox>(*window, "outlineColourList")->currentText(), "Blue");
    EXPECT_TRUE(control<QCheckBox>(*window, "outlineCheckBox")->isChecked());
    EXPECT_EQ(control<QSpinBox>(*window, "outlineWidthField")->value(), 2);
    EXPECT_FALSE(control<QCheckBox>(*window, "shadowCheckBox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*window, "boldCheckBox")->isChecked());
    EXPECT_EQ(control<QSpinBox>(*window, "marginField")->value(), 35);
    EXPECT_EQ(control<QSlider>(*window, "marginSlider")->value(), 35);
    window->use();
    // Font, size, bold, outline and MarginV come from the file, while the name, the side margins
    // and the secondary colour are the editor's own: OMBRL, 20, 20 and 65535. Colours read as &H
    // hex are written in decimal; &H80000000 goes through an unsigned number so it reads
    // 2147483648, not negative.
    EXPECT_EQ(stored()->newStyle, "Style: OMBRL,DejaVu Sans,28,65535,65535,16711680," +
                                      QString::number(0x80000000u) +
                                      ",-1,0,0,0,100,100,0,0.00,1,2,0,2,20,20,35,1");
    EXPECT_EQ(stored()->oldStyleName, "Default");
}

TEST_F(StyleEditor, TheChooserListsEveryCandidateAndItsChoiceIsTheReplacedStyle) {
    const QString path = write("two.ass", assHead + defaultStyle + "\n" + signStyle + "\n" +
                                              eventsHead + sayDefault + saySign + "\n\n");
    QStringList listed;
    auto window = editor(path);
    // The answer is queued before readStyles, which blocks in the chooser until it runs. Row 1 is
    // Sign.
    answerChooser(1, true, &listed);
    ASSERT_TRUE(window->readStyles());
    EXPECT_EQ(listed, (QStringList{defaultStyle, signStyle}));
    EXPECT_EQ(window->replacedStyleName(), "Sign");
    EXPECT_EQ(control<QComboBox>(*window, "fontList")->currentText(), "Liberation Serif");
    EXPECT_TRUE(control<QCheckBox>(*window, "italicCheckBox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*window, "shadowCheckBox")->isChecked());
    EXPECT_EQ(control<QSpinBox>(*window, "shadowDepthField")->value(), 3);
    window->use();
    EXPECT_EQ(stored()->oldStyleName, "Sign");

    // The stored style is forgotten so the second editor reads the file and shows the chooser
    // again. Cancelling it makes readStyles fail and stores nothing.
    ToolSettings(registry_).forgetSubtitleStyle();
    auto cancelled = editor(path);
    answerChooser(0, false);
    EXPECT_FALSE(cancelled->readStyles());
    EXPECT_FALSE(stored());
}

TEST_F(StyleEditor, RestoreThenCancelKeepsTheStoredNameAndOnlyUseCommitsIt) {
    const QString path = write("two.ass", assHead + defaultStyle + "\n" + signStyle + "\n" +
                                              eventsHead + sayDefault + saySign + "\n\n");
    SubtitleStyle edited;
    edited.size = 30;
    const QString editedLine = buildStyleLine(edited, SubtitleFormat::Ass);
    // A stored style takes the place of the file's styles: readStyles shows editedLine and
    // "Default" without asking through the chooser.
    ToolSettings(registry_).storeSubtitleStyle({editedLine, "Default"});

    auto window = editor(path);
    ASSERT_TRUE(window->readStyles());
    EXPECT_EQ(window->styleLine(), editedLine);
    EXPECT_EQ(window->replacedStyleName(), "Default");
    window->show();
    answerChooser(1, true);
    // Restore rereads the file through the chooser. Choosing row 1 switches the name to Sign and
    // the size to 20, but nothing is stored until "Use".
    window->restore();
    EXPECT_EQ(window->replacedStyleName(), "Sign");
    EXPECT_EQ(control<QSpinBox>(*window, "sizeField")->value(), 20);
    control<QPushButton>(*window, "cancelButton")->click();
    EXPECT_EQ(stored(), (SubtitleStyleSetting{editedLine, "Default"}));

    // A later editor still starts from the stored style and its name.
    auto again = editor(path);
    ASSERT_TRUE(again->readStyles());
    EXPECT_EQ(again->replacedStyleName(), "Default");
    again->show();
    // Row 0 is Default, so the committed line carries the file's size 28 and the name stays
    // Default.
    answerChooser(0, true);
    again->restore();
    again->use();
    EXPECT_EQ(stored()->oldStyleName, "Default");
    EXPECT_EQ(stored()->newStyle.split(u',')[2], "28");
}

TEST_F(StyleEditor, CancellingTheChooserOfRestoreClosesTheEditorAfterItsHandler) {
    const QString path = write("two.ass", assHead + defaultStyle + "\n" + signStyle + "\n" +
                                              eventsHead + sayDefault + saySign + "\n\n");
    ToolSettings(registry_).storeSubtitleStyle({buildStyleLine({}, SubtitleFormat::Ass), "Sign"});
    auto window = editor(path);
    ASSERT_TRUE(window->readStyles());
    window->show();
    answerChooser(0, false);
    // When the chooser is cancelled, the editor still shows until restore returns. The close
    // happens only when events run, ending as Rejected with the stored name untouched.
    window->restore();
    EXPECT_TRUE(window->isVisible()); // still inside the handler
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(stored()->oldStyleName, "Sign");
}

TEST_F(StyleEditor, AFaultyFieldGivesTheErrorBoxAndNeverAHalfFilledEditor) {
    // The Outline field (index 16) holds "thick", so reading fails with one message and the editor
    // keeps a default SubtitleStyle.
    const QString faulty = "Style: Default,DejaVu Sans,30,&H0000FFFF,&H000000FF,&H00FF0000,"
                           "&H80000000,-1,0,0,0,100,100,0,0,1,thick,0,2,10,10,35,1";
    const QString path =
        write("bad.ass", assHead + faulty + "\n" + eventsHead + sayDefault + "\n\n");
    auto window = editor(path);
    EXPECT_FALSE(window->readStyles());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].text, "'thick' is not a valid integer value");
    EXPECT_EQ(window->style(), SubtitleStyle{});

    // On "Restore" the editor keeps what it showed.
    ToolSettings(registry_).storeSubtitleStyle({buildStyleLine({}, SubtitleFormat::Ass), ""});
    // With a stored style, readStyles succeeds without the file. Restore then meets the faulty
    // file, shows the error again, and leaves the edited size 33 and the open window as they were.
    auto open = editor(path);
    ASSERT_TRUE(open->readStyles());
    open->findChild<QSpinBox*>("sizeField")->setValue(33);
    open->show();
    open->restore();
    QApplication::processEvents();
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->style().size, 33);

    ToolSettings(registry_).forgetSubtitleStyle();
    messages_.clear();
    // A missing file fails with one message that names the file.
    EXPECT_FALSE(editor(dir_.filePath("missing.ass"))->readStyles());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked()[0].text.contains("missing.ass"));
}

TEST_F(StyleEditor, EdgeControlsFollowTheirSwitches) {
    struct Case {
        SubtitleFormat format;
        bool outline;
        bool shadow;
        bool outlineColour; // ASS only
        bool shadowColour;  // SSA: the shared list
    };
    // ASS has its own outline colour list, enabled with the outline, and its shadow list follows
    // the shadow switch. In SSA the shared list is enabled when either switch is on. Only ASS has
    // the outline colour list and the underline box.
    const Case cases[] = {
        {SubtitleFormat::Ass, true, false, true, false},
        {SubtitleFormat::Ass, false, true, false, true},
        {SubtitleFormat::Ssa, true, false, false, true},
        {SubtitleFormat::Ssa, false, true, false, true},
        {SubtitleFormat::Ssa, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto window = editor(QString(), c.format);
        control<QCheckBox>(*window, "outlineCheckBox")->setChecked(c.outline);
        control<QCheckBox>(*window, "shadowCheckBox")->setChecked(c.shadow);
        EXPECT_EQ(control<QSpinBox>(*window, "outlineWidthField")->isEnabled(), c.outline);
        EXPECT_EQ(control<QSpinBox>(*window, "shadowDepthField")->isEnabled(), c.shadow);
        EXPECT_EQ(control<QComboBox>(*window, "shadowColourList")->isEnabled(), c.shadowColour);
        auto* outlineColour = window->findChild<QComboBox*>("outlineColourList");
        EXPECT_EQ(outlineColour != nullptr, c.format == SubtitleFormat::Ass);
        if (outlineColour) {
            EXPECT_EQ(outlineColour->isEnabled(), c.outlineColour);
        }
        EXPECT_EQ(window->findChild<QCheckBox*>("underlineCheckBox") != nullptr,
                  c.format == SubtitleFormat::Ass);
    }
}

TEST_F(StyleEditor, AnSsaStyleWithoutShadowSwitchesTheShadowOff) {
    auto window = editor(QString(), SubtitleFormat::Ssa);
    // These are SSA fields: BackColour 255 at index 6, Outline 0 at index 10 and Shadow 3 at index
    // 11. So the shadow is on, and its colour list shows Red.
    ASSERT_TRUE(window->displayStyle(
        "Style: A,Arial,20,16777215,65535,65535,255,0,0,1,0,3,2,20,20,15,0,1", "A"));
    EXPECT_TRUE(control<QCheckBox>(*window, "shadowCheckBox")->isChecked());
    EXPECT_EQ(control<QComboBox>(*window, "shadowColourList")->currentText(), "Red");
    ASSERT_TRUE(window->displayStyle(
        "Style: B,Arial,20,16777215,65535,65535,0,0,0,1,2,0,2,20,20,15,0,1", "B"));
    EXPECT_FALSE(control<QCheckBox>(*window, "shadowCheckBox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*window, "outlineCheckBox")->isChecked());
    EXPECT_EQ(control<QComboBox>(*window, "shadowColourList")->currentText(), "Black");
    EXPECT_EQ(window->styleLine().split(u',')[6], "0");
}

TEST_F(StyleEditor, TheMarginSliderAndFieldFollowEachOther) {
    auto window = editor(QString());
    auto* slider = control<QSlider>(*window, "marginSlider");
    auto* field = control<QSpinBox>(*window, "marginField");
    slider->setValue(150);
    EXPECT_EQ(field->value(), 150);
    field->setValue(7);
    EXPECT_EQ(slider->value(), 7);
    // 250 goes past the slider's top: the slider stops at 200, and so does MarginV (index 21) in
    // the built line.
    field->setValue(250);
    EXPECT_EQ(slider->value(), 200);
    EXPECT_EQ(window->styleLine().split(u',')[21], "200");
}

TEST_F(StyleEditor, PreviewHandsTheLiveStyleOverStoresNothingAndWaitsForTheNextShow) {
    const QString path =
        write("one.ass", assHead + defaultStyle + "\n" + eventsHead + sayDefault + "\n\n");
    auto window = editor(path);
    ASSERT_TRUE(window->readStyles());
    window->show();
    auto* preview = control<QPushButton>(*window, "previewButton");
    EXPECT_TRUE(preview->isEnabled());
    control<QSpinBox>(*window, "sizeField")->setValue(12);
    // Preview hands over the unsaved line (size 12) with the replaced name, and no crop, resize or
    // logo. It stores nothing and disables the button until the window is shown again.
    preview->click();
    ASSERT_EQ(previews_.size(), 1);
    ASSERT_TRUE(previews_[0].subtitleStyle);
    EXPECT_EQ(previews_[0].subtitleStyle->newStyleLine, window->styleLine());
    EXPECT_EQ(previews_[0].subtitleStyle->newStyleLine.split(u',')[2], "12");
    EXPECT_EQ(previews_[0].subtitleStyle->oldStyleName, "Default");
    EXPECT_FALSE(previews_[0].crop || previews_[0].resize || previews_[0].logo);
    EXPECT_FALSE(stored());
    EXPECT_FALSE(preview->isEnabled());
    window->hide();
    window->show();
    EXPECT_TRUE(preview->isEnabled());
}

TEST_F(StyleEditor, CustomColoursComeFromThePickerAndAMissingFontIsKept) {
    const QString missingFont = "Nowhere Installed Sans";
    auto window = editor(QString());
    ASSERT_TRUE(window->displayStyle(
        "Style: A," + missingFont + ",20,&H00123456,0,0,0,0,0,0,0,100,100,0,0,1,1,0,2,20,20,20,1",
        "A"));
    auto* colours = control<QComboBox>(*window, "primaryColourList");
    EXPECT_EQ(colours->currentIndex(), 0); // "Custom...", holding the file's colour
    // The bytes are read low to high as red, green and blue: 0x56, 0x34, 0x12.
    EXPECT_EQ(window->style().primaryColour, (StyleColour{0x56, 0x34, 0x12}));

    // A cancelled picker leaves the colour as it was.
    colours->setCurrentIndex(3);
    pickedColour_.reset();
    // setCurrentIndex alone doesn't open the picker; the emitted activated signal stands for the
    // user choosing "Custom…".
    colours->setCurrentIndex(0);
    emit colours->activated(0);
    // The picker returned nothing, so the list goes back to index 3, the entry shown before.
    EXPECT_EQ(colours->currentIndex(), 3);

    pickedColour_ = QColor(1, 2, 3);
    colours->setCurrentIndex(0);
    emit colours->activated(0);
    EXPECT_EQ(window->style().primaryColour, (StyleColour{1, 2, 3}));
    EXPECT_EQ(window->styleLine().split(u',')[1], missingFont);
    // Red 1, green 2 and blue 3 pack as 1 + 2·256 + 3·65536 = 197121. The unknown font name is
    // written back unchanged.
    EXPECT_EQ(window->styleLine().split(u',')[3], QString::number(1 | 2 << 8 | 3 << 16));
}

TEST_F(StyleEditor, TheChooserStartsOnItsFirstLineWithItsTexts) {
    StyleChooserWindow chooser({defaultStyle, signStyle});
    auto* list = control<QListWidget>(chooser, "styleList");
    // Row 1 is picked before the window shows, yet the chooser starts on row 0, so chosenLine is
    // the first line.
    list->setCurrentRow(1);
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), "Detected styles");
    EXPECT_EQ(chooser.chosenLine(), defaultStyle);
    EXPECT_EQ(control<QPushButton>(chooser, "okButton")->toolTip(),
              "Click to use the chosen style as a main subtitles style.");
    EXPECT_EQ(control<QPushButton>(chooser, "cancelButton")->toolTip(),
              "Click to abort adjusting the subtitles.");
}

// Pixels that differ between two pictures of the same size.
int differingPixels(const QImage& a, const QImage& b) {
    // Both images must have the same size; only a's size is read.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

TEST_F(StyleEditor, TheLiveSampleDrawsTheFilesDialogueInTheStyleBeingEdited) {
    const QString path =
        write("one.ass", assHead + defaultStyle + "\n" + eventsHead + sayDefault + "\n\n");
    auto window = editor(path);
    ASSERT_TRUE(window->readStyles());
    const QImage first = window->sample().picture();
    // blank is the same style drawn with no text, so it shows where text drew.
    const QImage blank = renderSubtitleSample(window->style(), QString(), first.size());
    EXPECT_GT(differingPixels(first, blank), 200) << "no text drawn";
    // The sample draws the file's dialogue text, "Hello there", in the edited style.
    EXPECT_EQ(first, renderSubtitleSample(window->style(), "Hello there", first.size()));

    control<QComboBox>(*window, "primaryColourList")->setCurrentIndex(9); // red
    const QImage red = window->sample().picture();
    EXPECT_GT(differingPixels(first, red), 100);
    // Only where the text is: the top half of the picture stays the plain background.
    EXPECT_EQ(first.copy(0, 0, first.width(), first.height() / 2),
              red.copy(0, 0, red.width(), red.height() / 2));

    control<QSpinBox>(*window, "marginField")->setValue(150);
    const QImage raised = window->sample().picture();
    const int lowRows = raised.height() / 4;
    // A MarginV of 150 lifts the text clear of the bottom quarter, which then matches the blank
    // picture.
    EXPECT_EQ(raised.copy(0, raised.height() - lowRows, raised.width(), lowRows),
              blank.copy(0, blank.height() - lowRows, blank.width(), lowRows));
}

} // namespace
} // namespace ombrel
