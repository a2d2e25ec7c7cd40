/*
 * Tests the subtitles group of the main window: the enable box, the path field, the load button
 * and the settings button that opens a style editor. The fixture replaces the window's
 * SubtitlesController with one built on the test's file dialog and a colour picker that always
 * returns nothing, then clears messages so only those raised by the group count. Helpers write
 * files under the test folder, store or read an edited subtitle style through ToolSettings, and
 * load a file by scripting the dialog's answer before calling loadSubtitles. A load must check the
 * file before it changes the field, the stored style or the settings button.
 */
#include "gui/main/MainWindowFixture.h"
#include "gui/subtitles/StyleEditorWindow.h"
#include "gui/subtitles/SubtitlesController.h"
#include "platform/Folders.h"
#include "registry/Registry.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

namespace ombrel::test {
namespace {

const QString ombrelKey = QStringLiteral("Software\\Ombrel");

// A minimal Advanced SubStation Alpha script with one Default style and one dialogue line, used as
// a valid file by several tests.
const QByteArray assText = "[Script Info]\r\nScriptType: v4.00+\r\n[V4+ Styles]\r\n"
                           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                           "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
                           "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                           "Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
                           "Style: Default,DejaVu Sans,24,&H00FFFFFF,&H000000FF,&H00000000,"
                           "&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,30,1\r\n[Events]\r\n"
                           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                           "Effect, Text\r\n"
                           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello\r\n\r\n\r\n";

class SubtitlesGroup : public MainWindowTest {
protected:
    SubtitlesGroup() {
        createWindow();
        // In place of the window's own controller: one whose colour dialog never opens.
        delete window().context().findChild<SubtitlesController*>();
        // The colour callback returns std::nullopt, so any colour choice in this controller ends
        // as if cancelled.
        controller_ = new SubtitlesController(window().context(), files_,
                                              [](QWidget*, const QColor&) { return std::nullopt; });
        // Only what the group itself shows counts.
        messages_.clear();
    }

    // Creates missing folders and writes the bytes as given; a failed open is reported, but the
    // path is still returned.
    QString write(const QString& relative, const QByteArray& content) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return file;
    }
    // Puts a style into the settings, so a test can see whether a load or a switch-off clears it.
    void storeEditedStyle() {
        ToolSettings(window().context().settings())
            .storeSubtitleStyle({"Style: OMBRL,x", "Default"});
    }
    bool styleStored() {
        return ToolSettings(window().context().settings()).subtitleStyle().has_value();
    }
    // The answer must be queued before loadSubtitles asks the dialog.
    void load(const QString& file) {
        files_.answers << file;
        controller_->loadSubtitles();
    }

    QCheckBox* enable() { return control<QCheckBox>(controls::subtitlesCheckBox); }
    QLineEdit* field() { return control<QLineEdit>(controls::subtitlesPathField); }
    QPushButton* loadButton() { return control<QPushButton>(controls::loadSubtitlesButton); }
    QPushButton* settingsButton() { return control<QPushButton>(controls::subtitleSettingsButton); }

    SubtitlesController* controller_ = nullptr;
};

// Switching on enables the field, with the cream base, and the load button; the settings button
// waits for a loaded file. Switching off clears the text and tooltip, takes the standard button
// colour as the base, disables all three and drops the stored style.
TEST_F(SubtitlesGroup, SwitchingOnAndOffSetsTheFieldAndForgetsAnEditedStyle) {
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(loadButton()->isEnabled());
    EXPECT_FALSE(settingsButton()->isEnabled());

    enable()->setChecked(true);
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_EQ(field()->palette().color(QPalette::Base), QColor(255, 251, 240));
    EXPECT_TRUE(loadButton()->isEnabled());

    load(write("films/film.ass", assText));
    EXPECT_TRUE(settingsButton()->isEnabled());
    storeEditedStyle();
    enable()->setChecked(false);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(field()->toolTip().isEmpty());
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_EQ(field()->palette().color(QPalette::Base),
              field()->style()->standardPalette().color(QPalette::Button));
    EXPECT_FALSE(loadButton()->isEnabled());
    EXPECT_FALSE(settingsButton()->isEnabled());
    EXPECT_FALSE(styleStored());
}

TEST_F(SubtitlesGroup, LoadChecksTheFileBeforeAnythingChanges) {
    enable()->setChecked(true);
    // A folder name of 60 characters makes the path long, for the cursor check below.
    const QString longFolder = "films/" + QString(60, u'x');
    struct Case {
        QString file;
        QByteArray content;
        const char* refusal;
        bool settings;
    };
    // Refused: a one-line srt, a .sub with binary content, and an .ass whose Dialogue line comes
    // before its Format line. Accepted: a proper srt and the .ass and .ssa files, but FILM.ASS in
    // a dotted folder leaves the settings button off.
    const Case cases[] = {
        {"films/one.srt", "1 line only", "This file has invalid format!", false},
        {"films/picture.sub", QByteArray("\x00\x00\x01\xBA\x44\r\nx\r\n", 10),
         "This file has invalid format!", false},
        {"films/first.ass", "Dialogue: x\r\nFormat: Name, Fontname\r\n",
         "This is not valid SubStation Alpha file!", false},
        {"films/film.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n", "", false},
        {"films/film.ass", assText, "", true},
        {"my.films/FILM.ASS", assText, "", false},
        {longFolder + "/film.ssa", assText, "", true},
    };
    // The last accepted path; a refused file must leave the field showing it.
    QString shown;
    for (const Case& c : cases) {
        messages_.clear();
        // Stored again each round, so every case shows whether its own load cleared the style.
        storeEditedStyle();
        const QString file = write(c.file, c.content);
        const bool wasEnabled = settingsButton()->isEnabled();
        load(file);
        // A non-empty refusal text marks a case that must change nothing.
        if (*c.refusal) {
            ASSERT_EQ(messages_.asked().size(), 1) << c.file.toStdString();
            EXPECT_EQ(messages_.asked()[0].text, c.refusal);
            EXPECT_EQ(messages_.asked()[0].caption, "Ombrel - Error!");
            EXPECT_EQ(field()->text(), shown);
            EXPECT_EQ(settingsButton()->isEnabled(), wasEnabled);
            EXPECT_TRUE(styleStored());
            continue;
        }
        shown = file;
        EXPECT_TRUE(messages_.asked().isEmpty()) << c.file.toStdString();
        EXPECT_EQ(field()->text(), file);
        EXPECT_EQ(field()->toolTip(), file);
        // The cursor sits at the end for paths of 60 characters or more and at the start for
        // shorter ones.
        EXPECT_EQ(field()->cursorPosition(), file.size() >= 60 ? file.size() : 0);
        EXPECT_EQ(settingsButton()->isEnabled(), c.settings) << c.file.toStdString();
        EXPECT_FALSE(styleStored());
        // Each accepted load stores its file's folder as the initial subtitles folder.
        EXPECT_EQ(
            window().context().settings().readString(ombrelKey, "Initial Subtitles directory", {}),
            QFileInfo(file).absolutePath());
    }
}

// Three cancelled loads show how the start folder is chosen: the videos folder when nothing is
// stored, then the stored open folder, then the stored subtitles folder, which wins over the open
// one.
TEST_F(SubtitlesGroup, TheDialogStartsInTheLastSubtitlesFolderThenTheOpenFolder) {
    enable()->setChecked(true);
    Registry& settings = window().context().settings();
    controller_->loadSubtitles();
    settings.writeValue(ombrelKey, "Initial Open directory",
                        RegistryValue::fromString(path("open/")));
    controller_->loadSubtitles();
    settings.writeValue(ombrelKey, "Initial Subtitles directory",
                        RegistryValue::fromString(path("subs")));
    controller_->loadSubtitles();
    ASSERT_EQ(files_.requests.size(), 3);
    EXPECT_EQ(files_.requests[0].folder, folders::videos());
    EXPECT_EQ(files_.requests[1].folder, path("open/"));
    EXPECT_EQ(files_.requests[2].folder, path("subs"));
    // The filter is compared exactly, including the space before the comma.
    EXPECT_EQ(files_.requests[0].filter,
              "Text Files (txt, sub, srt, ass ,ssa) (*.txt *.sub *.srt *.ass *.ssa)");
    // Cancelled each time: nothing changed.
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(messages_.asked().isEmpty());
}

// For .ass and .ssa files the settings button opens a modal style editor titled after the format,
// replacing the Default style; its preview goes through the context's preview runner, and Use
// stores the new style.
TEST_F(SubtitlesGroup, SettingsOpensTheEditorOfTheFormatWhosePreviewRunsThePreviewCommand) {
    enable()->setChecked(true);
    QList<ToolPreview> previews;
    // Records each preview request instead of running anything.
    window().context().setPreviewRunner([&](const ToolPreview& tool) { previews << tool; });
    struct Case {
        const char* file;
        const char* title;
    };
    const Case cases[] = {
        {"film.ass", "Advanced SubStation Alpha subtitles settings"},
        {"film.ssa", "SubStation Alpha subtitles settings"},
    };
    for (const Case& c : cases) {
        load(write(c.file, assText));
        settingsButton()->click();
        StyleEditorWindow* editor = controller_->styleEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), c.title);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->isModal());
        EXPECT_EQ(editor->replacedStyleName(), "Default");
        // No source is loaded: no preview yet.
        EXPECT_FALSE(editor->findChild<QPushButton*>("previewButton")->isEnabled());
        // Called directly, because the preview button is off while no source is loaded.
        editor->preview();
        editor->findChild<QSpinBox*>("sizeField")->setValue(31);
        editor->findChild<QPushButton*>("useButton")->click();
        // Processes pending events so the closed editor is freed before the pointer check.
        QApplication::processEvents();
        EXPECT_EQ(controller_->styleEditor(), nullptr) << "closed and freed";
        ASSERT_TRUE(styleStored());
        // The third field of the new style line is the font size, which must be the 31 set above.
        EXPECT_EQ(
            ToolSettings(window().context().settings()).subtitleStyle()->newStyle.split(u',')[2],
            "31");
    }
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0].subtitleStyle->oldStyleName, "Default");
    EXPECT_EQ(previews[1].subtitleStyle->newStyleLine.split(u',').size(), 18);

    // An upper-case extension: even with the button forced on, a click opens no editor.
    load(write("capital.ASS", assText));
    settingsButton()->setEnabled(true);
    settingsButton()->click();
    EXPECT_EQ(controller_->styleEditor(), nullptr);
}

} // namespace
} // namespace ombrel::test
