/*
 * Tests writeStyledCopy and styledCopyLines. They copy an ASS or SSA file, insert a new style line
 * after the styles Format line, point dialogue of the replaced style and of styles the file lacks
 * at that new style, and set PlayResX and PlayResY to the given size. Copies are read back both as
 * text and through libass, so a test fails if the renderer would see a different resolution, style
 * or event text. The fixture writes sources into a temporary folder, and readBack requires the
 * copy to be UTF-8 without a byte order mark and to end in CRLF. Further tests cover decoding of
 * Windows-1252 and UTF-8 input, line splitting and error reporting.
 */
#include "subtitles/StyleLine.h"
#include "subtitles/StyledCopy.h"
#include "subtitles/SubtitleText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

extern "C" {
#include <ass/ass.h>
}

namespace ombrel {
namespace {

// Default-style lines shared by the tests; the assertions show they carry the name OMBRL.
const QString assStyle = buildStyleLine({}, SubtitleFormat::Ass);
const QString ssaStyle = buildStyleLine({}, SubtitleFormat::Ssa);

// An ASS file with two styles in use, Default and Sign, a dialogue line of a style the file
// does not define, and a line of dialogue that quotes a style name in its text.
const QStringList twoStylesAss{
    "[Script Info]",
    "Title: two styles",
    "ScriptType: v4.00+",
    "PlayResX: 384",
    "PlayResY: 288",
    "",
    "[V4+ Styles]",
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding",
    "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,"
    "0,1,2,0,2,10,10,10,1",
    "Style: Sign,Arial,18,&H0000FFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,"
    "1,2,0,8,10,10,10,1",
    "",
    "[Events]",
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
    "Dialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,,First line",
    "Dialogue: 0,0:00:01.50,0:00:02.50,Sign,,0,0,0,,A sign",
    "Dialogue: 0,0:00:02.50,0:00:03.00,Ghost,,0,0,0,,Undefined style",
    "Dialogue: 0,0:00:03.00,0:00:03.50,Sign,,0,0,0,,He said ,Default, twice",
    "Dialogue: 0,0:00:03.50,0:00:04.00,Default,,0,0,0,,Last line"};

// An SSA file without PlayResX; `withScriptType` decides whether it names its script type.
QStringList oneStyleSsa(bool withScriptType) {
    QStringList lines{"[Script Info]", "Title: one style"};
    if (withScriptType) {
        lines << "ScriptType: v4.00";
    }
    lines << ""
          << "[V4 Styles]"
          << "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
             "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, "
             "MarginR, MarginV, AlphaLevel, Encoding"
          << "Style: Default,Arial,20,16777215,65535,65535,0,0,0,1,2,0,2,10,10,10,0,1"
          << ""
          << "[Events]"
          << "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"
          << "Dialogue: Marked=0,0:00:00.50,0:00:02.00,Default,,0000,0000,0000,,Caf\u00e9 one"
          << "Dialogue: Marked=0,0:00:02.00,0:00:04.00,Default,,0000,0000,0000,,Two";
    return lines;
}

// What libass, the renderer of the copies, reads from a file.
struct RenderedTrack {
    int playResX = 0;
    int playResY = 0;
    QStringList styles;
    QStringList eventStyles; // the style name of each event, in order
    QStringList eventTexts;
};

// Parses the file with libass and copies out what it resolved. The library handle is released by
// the unique_ptr through ass_library_done even on the early return. The track is freed by hand
// only after a successful read.
RenderedTrack readWithLibass(const QString& path) {
    RenderedTrack result;
    std::unique_ptr<ASS_Library, void (*)(ASS_Library*)> library(ass_library_init(),
                                                                 ass_library_done);
    ASS_Track* track = ass_read_file(library.get(), QFile::encodeName(path).data(), nullptr);
    if (!track) {
        ADD_FAILURE() << "libass could not read " << path.toStdString();
        return result;
    }
    result.playResX = track->PlayResX;
    result.playResY = track->PlayResY;
    for (int i = 0; i < track->n_styles; ++i) {
        result.styles << QString::fromUtf8(track->styles[i].Name);
    }
    for (int i = 0; i < track->n_events; ++i) {
        // An event's Style is an index into the track's style table, so the name is looked up
        // there.
        result.eventStyles << QString::fromUtf8(track->styles[track->events[i].Style].Name);
        result.eventTexts << QString::fromUtf8(track->events[i].Text);
    }
    ass_free_track(track);
    return result;
}

class StyledCopy : public testing::Test {
protected:
    // Writes raw bytes, keeping whatever encoding the caller chose, and returns the full path. The
    // QFile closes when it goes out of scope, so the data is on disk before the path is used.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString writeLines(const QString& name, const QStringList& lines) {
        // Joins with CRLF and adds a final CRLF, the line ending the copies are expected to keep.
        return write(name, lines.join("\r\n").toUtf8() + "\r\n");
    }
    QStringList readBack(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The copy must be UTF-8 with no byte order mark and must end in CRLF. splitSubtitleLines
        // then adds no empty line for that final ending.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        return splitSubtitleLines(QString::fromUtf8(bytes));
    }

    // Deleted with its contents when each test's fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(StyledCopy, RestylesAnAssFileThatFfmpegWroteFromSrt) {
    // Needs ffmpeg on the PATH. It converts SRT to ASS, giving a real file from another program
    // that already holds PlayResX: 384.
    const QString srt = write("film.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"
                                          "2\r\n00:00:02,500 --> 00:00:03,000\r\nWorld\r\n");
    const QString ass = dir.filePath("film.ass");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", srt, ass});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    const std::optional<QStringList> original = readSubtitleLines(ass);
    ASSERT_TRUE(original && original->contains("PlayResX: 384"));

    const QString copy = dir.filePath("subtitles.ass");
    ASSERT_TRUE(writeStyledCopy(ass, assStyle, "Default", copy, 640, 352));

    const QStringList lines = readBack(copy);
    EXPECT_EQ(lines.size(), original->size() + 1); // the style line only: PlayResX existed
    EXPECT_EQ(lines.count("PlayResX: 640"), 1);
    EXPECT_EQ(lines.count("PlayResY: 352"), 1);
    const qsizetype format = lines.indexOf(QRegularExpression("^Format: Name,.*"));
    ASSERT_GE(format, 0);
    EXPECT_EQ(lines[format + 1], assStyle);

    const RenderedTrack track = readWithLibass(copy);
    EXPECT_EQ(track.playResX, 640);
    EXPECT_EQ(track.playResY, 352);
    EXPECT_TRUE(track.styles.contains("OMBRL"));
    // Every SRT-derived event uses Default, so both are redirected.
    EXPECT_EQ(track.eventStyles, QStringList({"OMBRL", "OMBRL"}));
    EXPECT_EQ(track.eventTexts, QStringList({"Hello", "World"}));
}

TEST_F(StyledCopy, RedirectsOnlyTheReplacedStyleAndStylesTheFileLacks) {
    const QString source = writeLines("two.ass", twoStylesAss);
    const QString copy = dir.filePath("subtitles.ass");
    ASSERT_TRUE(writeStyledCopy(source, assStyle, "Default", copy, 720, 576));

    const QStringList lines = readBack(copy);
    const qsizetype format = lines.indexOf(QRegularExpression("^Format: Name,.*"));
    ASSERT_GE(format, 0);
    EXPECT_EQ(lines[format + 1], assStyle) << "the new style follows the format line";
    // The old Default style line is kept right after the new one.
    EXPECT_TRUE(lines[format + 2].startsWith("Style: Default,"));
    const RenderedTrack track = readWithLibass(copy);
    EXPECT_EQ(track.playResX, 720);
    EXPECT_EQ(track.playResY, 576);
    // Default and the undefined Ghost both go to OMBRL, while Sign stays. The fourth line's text
    // contains ,Default, but its style field is Sign, so only the style field is matched.
    EXPECT_EQ(track.eventStyles, QStringList({"OMBRL", "Sign", "OMBRL", "Sign", "OMBRL"}));
    EXPECT_EQ(track.eventTexts[3], "He said ,Default, twice");
}

TEST_F(StyledCopy, WithoutAnOldStyleNameRedirectsEveryDialogueLine) {
    // An empty old name redirects every dialogue line, whatever its style, and leaves the text
    // after the ninth comma untouched.
    const QStringList lines = styledCopyLines(twoStylesAss, assStyle, "", 640, 480);
    QStringList dialogue = lines.filter("Dialogue:");
    ASSERT_EQ(dialogue.size(), 5);
    for (const QString& line : dialogue) {
        EXPECT_EQ(dialogueStyleName(line), "OMBRL") << line.toStdString();
    }
    EXPECT_TRUE(dialogue[3].endsWith(",,0,0,0,,He said ,Default, twice"));
}

TEST_F(StyledCopy, PutsTheResolutionWhereRenderersReadIt) {
    struct Case {
        bool withScriptType;
        QStringList expectedHead;
    };
    // Index 5 is the Format line only in the variant with ScriptType, so the expected format line
    // is taken from that variant.
    const QString format = oneStyleSsa(true)[5];
    // With a ScriptType line, the resolution lines go right after it; without one, they go right
    // after the [Script Info] header. Either way the copy gains three lines: two for resolution
    // and the style line.
    const Case cases[] = {
        {true,
         {"[Script Info]", "Title: one style", "ScriptType: v4.00", "PlayResX: 512",
          "PlayResY: 384", "", "[V4 Styles]", format, ssaStyle}},
        {false,
         {"[Script Info]", "PlayResX: 512", "PlayResY: 384", "Title: one style", "", "[V4 Styles]",
          format, ssaStyle}},
    };
    for (const Case& c : cases) {
        const QStringList source = oneStyleSsa(c.withScriptType);
        const QStringList lines = styledCopyLines(source, ssaStyle, "Default", 512, 384);
        EXPECT_EQ(lines.size(), source.size() + 3);
        EXPECT_EQ(lines.mid(0, c.expectedHead.size()), c.expectedHead)
            << "with script type: " << c.withScriptType;
        EXPECT_EQ(lines.filter("Dialogue:").filter(",OMBRL,").size(), 2);
        const QString copy = writeLines("copy.ssa", lines);
        EXPECT_EQ(readWithLibass(copy).playResX, 512);
        EXPECT_EQ(readWithLibass(copy).playResY, 384);
    }
    // Without even a header section the lines go right before the new style.
    const QStringList bare{"Format: Name, Fontname",
                           "Style: Default,Arial",
                           "",
                           "Dialogue: 0,a,b,Default,,0,0,0,,x",
                           "",
                           ""};
    EXPECT_EQ(styledCopyLines(bare, ssaStyle, "", 8, 6).mid(0, 4),
              QStringList({"Format: Name, Fontname", "PlayResX: 8", "PlayResY: 6", ssaStyle}));
}

TEST_F(StyledCopy, ReadsWindows1252AndWritesUtf8ThatLibassShows) {
    // toLatin1 keeps é as a single byte, which is the same byte in Windows-1252.
    QByteArray bytes = oneStyleSsa(true).join("\r\n").toLatin1() + "\r\n";
    bytes.replace("Two", "\x93Two\x94 \x80"); // curly quotes and the euro sign of Windows-1252
    const QString source = write("latin.ssa", bytes);
    const QString copy = dir.filePath("subtitles.ssa");
    ASSERT_TRUE(writeStyledCopy(source, ssaStyle, "Default", copy, 320, 240));

    const RenderedTrack track = readWithLibass(copy);
    EXPECT_EQ(track.eventStyles, QStringList({"OMBRL", "OMBRL"}));
    // é, the curly quotes and the euro sign must all arrive in UTF-8. The quotes and euro show
    // that the bytes are read as Windows-1252, since in Latin-1 those byte values are control
    // characters.
    EXPECT_EQ(track.eventTexts,
              QStringList({QString::fromUtf8("Caf\xC3\xA9 one"),
                           QString::fromUtf8("\xE2\x80\x9CTwo\xE2\x80\x9D \xE2\x82\xAC")}));
    EXPECT_EQ(track.playResX, 320);
}

TEST_F(StyledCopy, KeepsUtf8AsItIsAndDropsAByteOrderMark) {
    const QByteArray utf8 =
        QString::fromUtf8("Dialogue: 0,a,b,Default,,0,0,0,,\xE2\x82\xAC \xC3\xA9").toUtf8();
    // A UTF-8 byte order mark is dropped; the rest, line ending included, is kept.
    EXPECT_EQ(decodeSubtitleText("\xEF\xBB\xBF" + utf8 + "\r\n"), QString::fromUtf8(utf8) + "\r\n");
    // Bytes that are not valid UTF-8 are read as a single-byte encoding: 0xE9 becomes é.
    EXPECT_EQ(decodeSubtitleText("caf\xE9"), QString::fromUtf8("caf\xC3\xA9"));
    // CRLF, LF and a lone CR each end a line. A final ending adds no empty line, but an empty line
    // between two others is kept.
    EXPECT_EQ(splitSubtitleLines("a\r\nb\nc\rd\r\n"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(splitSubtitleLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
}

TEST_F(StyledCopy, ReportsAFileThatCannotBeReadOrWritten) {
    QString error;
    // A missing source returns false and fills the error text.
    EXPECT_FALSE(writeStyledCopy(dir.filePath("missing.ass"), assStyle, "", dir.filePath("c.ass"),
                                 640, 480, &error));
    EXPECT_FALSE(error.isEmpty());
    const QString source = writeLines("two.ass", twoStylesAss);
    error.clear();
    // An unwritable target also fails with a message, and the earlier failed call left no c.ass
    // behind.
    EXPECT_FALSE(writeStyledCopy(source, assStyle, "", dir.filePath("no/such/folder/c.ass"), 640,
                                 480, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("c.ass")));
}

} // namespace
} // namespace ombrel
