/*
 * Checks writePreviewFiles. It takes the source fields, the live state of a tool, registry
 * settings, a message sink and the folders to use. On success it writes preview.avs with CRLF
 * lines into the preview folder and returns its path. When the user says no or an input is
 * refused, it returns nothing and writes no script. The tests cover the borders question, the logo
 * width check against the output or live resize size, copying plain subtitles, and restyling ASS
 * subtitles from a stored or live style.
 */
#include "jobs/BitmapFiles.h"
#include "pipeline/QtPrinting.h"
#include "platform/TextFile.h"
#include "preview/CodecLookups.h"
#include "preview/PreviewFiles.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Splits on CRLF and drops the empty entry left after the final line ending. A file that cannot be
// opened gives an empty list.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The ASSERT inside this void helper ends only the helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PreviewFilesTest : public testing::Test {
protected:
    // Settings live in user.reg inside the temporary home, so every test starts with empty
    // settings.
    PreviewFilesTest() : settings(RegistryRoot::CurrentUser, home.filePath("user.reg")) {
        fields.sourcePath = home.filePath("clip.avi");
        fields.sourceEncoder = QStringLiteral("XviD");
        fields.sourceWidth = 640;
        fields.sourceHeight = 480;
        fields.fpsText = QStringLiteral("25.000");
        fields.frameRate = 25;
        places.previewFolder = home.filePath("data/Preview");
        places.programFolder = home.filePath("program");
        // The lookup always reports XviD as installed.
        places.codecLookup = test::withXvid;
    }

    std::optional<QString> run(const ToolPreview& tool = {}) {
        return writePreviewFiles(fields, tool, settings, messages, places);
    }
    QString inPreview(const char* name) const { return QDir(places.previewFolder).filePath(name); }

    QTemporaryDir home;
    Registry settings;
    PreviewFields fields;
    PreviewPlaces places;
    ScriptedMessages messages;
};

TEST_F(PreviewFilesTest, WritesPreviewAvsWithCrLfLinesInThePreviewFolder) {
    const std::optional<QString> script = run();
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, inPreview("preview.avs"));
    QFile file(*script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With no options set, the script only loads the source and converts it to RGB, and no
    // question is asked.
    EXPECT_EQ(file.readAll(),
              textFileBytes({"file = \"" + fields.sourcePath + "\"", "AVISource(file, audio=false)",
                             "frate = Framerate()", "DirectShowSource(file, fps=frate)",
                             "ConvertToRGB()"}));
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(PreviewFilesTest, AsksAboutBordersForTheOutputSizeAndStopsOnNo) {
    // 720 × 576 is 1.25; the cropping tool's live 704 × 540 is 1.304 and is not asked about.
    fields.sourceWidth = 720;
    fields.sourceHeight = 576;
    fields.borders = true;
    // The first run is answered No and the second Yes.
    messages = ScriptedMessages({MessageAnswer::No, MessageAnswer::Yes});
    // Answering No stops the run before preview.avs is written.
    EXPECT_FALSE(run());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(QFile::exists(inPreview("preview.avs")));

    ASSERT_TRUE(run());
    EXPECT_EQ(readLines(inPreview("preview.avs")).last(), "AddBorders(0,18,0,18)");

    messages.clear();
    ToolPreview cropping;
    // Live crop margins replace the stored ones: no question is asked, and the borders come out at
    // 6 rows.
    cropping.crop = LiveCropMargins{720, 576, 8, 18, 8, 18};
    ASSERT_TRUE(run(cropping));
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_EQ(readLines(inPreview("preview.avs")).last(), "AddBorders(0,6,0,6)");
}

TEST_F(PreviewFilesTest, RefusesALogoAsWideAsTheOutputBeforeWritingAnything) {
    const QString logo = home.filePath("logo.bmp");
    // A logo 640 pixels wide, as wide as the 640 output, is refused before anything is written.
    writeFile(logo, test::bitmapHeader(640, 100));
    fields.logoChecked = true;
    fields.logoPath = logo;
    EXPECT_FALSE(run());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked()[0].text.startsWith("The size of your logo is larger"));
    EXPECT_FALSE(QFile::exists(inPreview("preview.avs")));

    // The resizing tool's live size is the one checked: 639 wide fits a 640 frame.
    messages.clear();
    writeFile(logo, test::bitmapHeader(639, 100));
    ASSERT_TRUE(run());
    ToolPreview resizing;
    resizing.resize = LiveResize{640, 480, 320, 240};
    // The live resize to 320 wide makes the same 639-pixel logo too wide.
    EXPECT_FALSE(run(resizing));
    EXPECT_EQ(messages.asked().size(), 1);
}

TEST_F(PreviewFilesTest, CopiesPlainSubtitlesOverTheOldCopy) {
    const QString subtitles = home.filePath("clip.srt");
    writeFile(subtitles, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    ASSERT_TRUE(QDir().mkpath(places.previewFolder));
    // Old .srt and .ass copies are both present. The run replaces the .srt and removes the .ass,
    // so the preview cannot pick up the earlier film's subtitles.
    writeFile(inPreview("subtitles.srt"), "an earlier film's subtitles");
    writeFile(inPreview("subtitles.ass"), "an earlier film's styled subtitles");
    fields.subtitlesChecked = true;
    fields.subtitlesPath = subtitles;
    ASSERT_TRUE(run());
    QFile copy(inPreview("subtitles.srt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    EXPECT_FALSE(QFile::exists(inPreview("subtitles.ass")));
    // The script names the copy in the preview folder rather than the original, together with a
    // frame rate.
    EXPECT_EQ(readLines(inPreview("preview.avs")).last(),
              "textsub(\"" + inPreview("subtitles.srt") + "\", 1, \"25.00000\")");
}

TEST_F(PreviewFilesTest, AnUnreadableSubtitleFileShowsABoxAndLeavesNoCopyToName) {
    // A folder where the file should be: it cannot be read, even by the superuser.
    const QString subtitles = home.filePath("film.srt");
    ASSERT_TRUE(QDir().mkpath(subtitles));
    ASSERT_TRUE(QDir().mkpath(places.previewFolder));
    // The earlier copy is removed even though the new one cannot be made.
    writeFile(inPreview("subtitles.srt"), "an earlier film's subtitles");
    fields.subtitlesChecked = true;
    fields.subtitlesPath = subtitles;
    EXPECT_FALSE(run());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.asked()[0].text.contains(subtitles))
        << messages.asked()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(inPreview("subtitles.srt")));
    EXPECT_FALSE(QFile::exists(inPreview("preview.avs")));
}

TEST_F(PreviewFilesTest, RestylesAssSubtitlesWithTheStyleBeingEdited) {
    const QString subtitles = home.filePath("clip.ass");
    writeFile(subtitles, "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
                         "Format: Name, Fontname, Fontsize\nStyle: Default,Arial,20\n\n"
                         "[Events]\nFormat: Layer, Start, End, Style, Text\n"
                         "Dialogue: 0,0:00:01.00,0:00:02.00,Default,Hello\n");
    // The stored style is read from this registry value when no style is being edited.
    settings.writeString("Software\\Ombrel\\Subtitles", "New style", "Style: OMBRL,Stored,10");
    fields.subtitlesChecked = true;
    fields.subtitlesPath = subtitles;
    fields.sourceWidth = 720;
    fields.sourceHeight = 576;

    ASSERT_TRUE(run());
    // The join and split accept both CRLF and LF lines in the copy.
    QStringList copy =
        readLines(inPreview("subtitles.ass")).join("\n").split(QRegularExpression("\r?\n"));
    EXPECT_TRUE(copy.contains("Style: OMBRL,Stored,10"));

    ToolPreview editing;
    // The live style line, and the name of the source style it takes the place of.
    editing.subtitleStyle = LiveSubtitleStyle{"Style: OMBRL,Edited,30", "Default"};
    ASSERT_TRUE(run(editing));
    copy = readLines(inPreview("subtitles.ass")).join("\n").split(QRegularExpression("\r?\n"));
    EXPECT_TRUE(copy.contains("Style: OMBRL,Edited,30"));
    EXPECT_FALSE(copy.contains("Style: OMBRL,Stored,10"));
    // PlayRes is set from the 720 × 576 source size.
    EXPECT_TRUE(copy.contains("PlayResX: 720"));
    EXPECT_TRUE(copy.contains("PlayResY: 576"));
    // Dialogue that used Default now uses the new style's name.
    EXPECT_TRUE(copy.contains("Dialogue: 0,0:00:01.00,0:00:02.00,OMBRL,Hello"));
    // ASS copies are loaded with TextSub and the path alone, unlike the .srt call with its frame
    // rate.
    EXPECT_EQ(readLines(inPreview("preview.avs")).last(),
              "TextSub(\"" + inPreview("subtitles.ass") + "\")");
}

} // namespace
} // namespace ombrel
