/*
 * Checks that previewScriptLines turns the preview fields, the live tool values, the crop and
 * resize stored in a Registry, and a codec lookup into an exact list of script rows. It also
 * checks that previewOutputSize and the subtitle-copy helpers agree with those rows. Each table
 * case starts from plainFields and an empty registry of its own, changes some inputs through
 * ScriptSetup, then compares the whole row list, so row order is checked as strictly as row
 * content. In the cases shown, a live tool value takes precedence over a stored one, and a live
 * value meaning "nothing" cancels the stored one instead of falling back to it.
 */
#include "pipeline/QtPrinting.h"
#include "preview/CodecLookups.h"
#include "preview/PreviewScript.h"
#include "registry/Registry.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Ends in a slash, and the plugin rows expect "/opt/ombrel/Filters/...", so the folder and the
// file name are expected to meet with exactly one separator.
const QString program = QStringLiteral("/opt/ombrel/");
// Passed as the subtitle copy's path; the expected subtitle rows name this copy, never the
// subtitlesPath the user chose.
const QString copySrt = QStringLiteral("/data/Preview/subtitles.srt");

using test::withXvid;
// A codec lookup that finds nothing; with it the source is expected to open through
// DirectShowSource alone, without the file, AVISource and frate rows.
bool withoutCodecs(const QString&, const QStringList&) {
    return false;
}

// Bundles every input one case may change before the script is built; settings must point at the
// case's own Registry before storeCrop or storeResize is called.
struct ScriptSetup {
    PreviewFields fields;
    ToolPreview tool;
    Registry* settings = nullptr;
    QString copy = copySrt;
    // Defaults to withXvid, under which the plain XviD source is expected to produce the four
    // aviSourceLines rows.
    CodecFileLookup lookup = withXvid;

    // Stores all six crop values as DWords under one key; width and height are stored beside the
    // margins rather than derived from them, so each case keeps them consistent itself, e.g. 640 −
    // 0 − 0 by 480 − 60 − 60 gives 640 × 360.
    void storeCrop(int left, int top, int right, int bottom, int width, int height) {
        const QString key = QStringLiteral("Software\\Ombrel\\Cropping");
        settings->writeDWord(key, QStringLiteral("CropLeft"), left);
        settings->writeDWord(key, QStringLiteral("CropTop"), top);
        settings->writeDWord(key, QStringLiteral("CropRight"), right);
        settings->writeDWord(key, QStringLiteral("CropBottom"), bottom);
        settings->writeDWord(key, QStringLiteral("CropWidth"), width);
        settings->writeDWord(key, QStringLiteral("CropHeight"), height);
    }
    // Stores the resize target; the script writes it as LanczosResize(width,height) with no space
    // after the comma, unlike the mod-4 correction rows, which have one.
    void storeResize(int width, int height) {
        const QString key = QStringLiteral("Software\\Ombrel\\Resizing");
        settings->writeDWord(key, QStringLiteral("Width"), width);
        settings->writeDWord(key, QStringLiteral("Height"), height);
    }
};

// One table row: a label for SCOPED_TRACE, a change applied to a fresh ScriptSetup, and the
// complete expected script.
struct ScriptCase {
    const char* name;
    std::function<void(ScriptSetup&)> prepare;
    QStringList lines;
};

// An XviD source of 640 × 480 at 25 frames per second, nothing else chosen.
PreviewFields plainFields() {
    PreviewFields fields;
    fields.sourcePath = QStringLiteral("/films/clip.avi");
    fields.sourceEncoder = QStringLiteral("XviD");
    fields.sourceWidth = 640;
    fields.sourceHeight = 480;
    fields.fpsText = QStringLiteral("25.000");
    fields.frameRate = 25;
    return fields;
}

// The rows a source found by the codec lookup opens with: the path held in a variable, a
// video-only AVISource used to read the rate, then DirectShowSource at that rate.
const QStringList aviSourceLines{
    QStringLiteral("file = \"/films/clip.avi\""),
    QStringLiteral("AVISource(file, audio=false)"),
    QStringLiteral("frate = Framerate()"),
    QStringLiteral("DirectShowSource(file, fps=frate)"),
};

TEST(PreviewScript, WritesEveryRowInOrderForEachSetting) {
    // ConvertToRGB is the fixed pivot in every case: crop and resize come before it, borders, logo
    // and textsub after it, and plugin loads come before the source rows.
    const ScriptCase cases[] = {
        {"nothing chosen", [](ScriptSetup&) {}, aviSourceLines + QStringList{"ConvertToRGB()"}},
        {"the example: a stored crop with borders",
         [](ScriptSetup& s) {
             // A 640 × 360 frame with borders: the bars bring it back to a 4:3 height of 640 × 3 /
             // 4 = 480, so (480 − 360) / 2 = 60 rows go above and 60 below.
             s.storeCrop(0, 60, 0, 60, 640, 360);
             s.fields.borders = true;
         },
         aviSourceLines +
             QStringList{"Crop(0, 60, -0, -60)", "ConvertToRGB()", "AddBorders(0,60,0,60)"}},
        {"a source without a codec file, a comma in the rate",
         [](ScriptSetup& s) {
             s.lookup = withoutCodecs;
             // The comma is read as a decimal separator and written as a point, giving fps=23.976
             // in the single DirectShowSource row.
             s.fields.fpsText = QStringLiteral("23,976");
         },
         {"DirectShowSource(\"/films/clip.avi\", fps=23.976)", "ConvertToRGB()"}},
        {"a stored crop that needs the mod-4 correction",
         [](ScriptSetup& s) { s.storeCrop(5, 0, 5, 0, 630, 480); },
         aviSourceLines +
             QStringList{"Crop(5, 0, -5, -0)", "LanczosResize(632, 482)", "ConvertToRGB()"}},
        {"a stored crop and resize: no correction, then the resize",
         [](ScriptSetup& s) {
             // The previous case expects LanczosResize(632, 482) for a 630-wide crop, with 630
             // raised to 632, the next multiple of 4; here a stored resize takes the place of that
             // correction instead of following it.
             s.storeCrop(5, 0, 5, 0, 630, 480);
             s.storeResize(512, 384);
         },
         aviSourceLines +
             QStringList{"Crop(5, 0, -5, -0)", "LanczosResize(512,384)", "ConvertToRGB()"}},
        {"the cropping tool's live margins over a stored crop",
         [](ScriptSetup& s) {
             // Live margins of 10 and 8 replace the stored 60-row crop entirely; 640 − 10 − 8 =
             // 622 is then raised to 624 in the correction row.
             s.storeCrop(0, 60, 0, 60, 640, 360);
             s.tool.crop = LiveCropMargins{640, 480, 10, 0, 8, 0};
         },
         aviSourceLines +
             QStringList{"Crop(10, 0, -8, -0)", "LanczosResize(624, 482)", "ConvertToRGB()"}},
        {"the cropping tool's margins all 0: no crop although one is stored",
         [](ScriptSetup& s) {
             // All-zero live margins count as a deliberate "no crop" and suppress the stored crop
             // rather than letting it through.
             s.storeCrop(0, 60, 0, 60, 640, 360);
             s.tool.crop = LiveCropMargins{640, 480, 0, 0, 0, 0};
         },
         aviSourceLines + QStringList{"ConvertToRGB()"}},
        {"the resizing tool's live size",
         [](ScriptSetup& s) {
             s.storeResize(512, 384);
             // The live 320 × 240 wins over the stored 512 × 384.
             s.tool.resize = LiveResize{640, 480, 320, 240};
         },
         aviSourceLines + QStringList{"LanczosResize(320,240)", "ConvertToRGB()"}},
        {"the resizing tool at its frame size: no resize although one is stored",
         [](ScriptSetup& s) {
             s.storeResize(512, 384);
             // A live size equal to the frame's own 640 × 480 means no resize, and the stored
             // resize is dropped as well.
             s.tool.resize = LiveResize{640, 480, 640, 480};
         },
         aviSourceLines + QStringList{"ConvertToRGB()"}},
        {"borders on a stored resize of 640 x 272",
         [](ScriptSetup& s) {
             s.storeResize(640, 272);
             // Borders follow the output size: 640 × 272 gets (480 − 272) / 2 = 104 rows on each
             // side.
             s.fields.borders = true;
         },
         aviSourceLines +
             QStringList{"LanczosResize(640,272)", "ConvertToRGB()", "AddBorders(0,104,0,104)"}},
        {"a logo with nothing stored",
         [](ScriptSetup& s) {
             // With nothing stored, the logo row carries its built-in values; its plugin load goes
             // before the source rows and the logo call after ConvertToRGB.
             s.fields.logoChecked = true;
             s.fields.logoPath = QStringLiteral("/pictures/logo.bmp");
         },
         QStringList{"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)"} +
             aviSourceLines +
             QStringList{"ConvertToRGB()",
                         "logo(0,0,125,0,0,0,225,0,\"/pictures/logo.bmp\",0,0,250,0,20,250,20)"}},
        {"the logo window's own values",
         [](ScriptSetup& s) {
             s.fields.logoChecked = true;
             s.fields.logoPath = QStringLiteral("/pictures/logo.bmp");
             // The logo window's values: 10, 20 and 200 are copied straight in, while 2, 4 and 6
             // appear multiplied by the 25 fps rate as 50, 100 and 150, beside an unscaled 5 and
             // 6.
             s.tool.logo = LogoValues{10, 20, 200, 2, 4, 5, 6};
         },
         QStringList{"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)"} +
             aviSourceLines +
             QStringList{"ConvertToRGB()",
                         "logo(10,20,200,0,0,0,225,0,\"/pictures/logo.bmp\",0,50,100,0,5,150,6)"}},
        {"the logo's frames counted with the source's rate, not the shown text",
         [](ScriptSetup& s) {
             s.fields.logoChecked = true;
             s.fields.logoPath = QStringLiteral("/pictures/logo.bmp");
             s.fields.fpsText = QStringLiteral("25,000");
             // The built-in 250-frame entries become 500, because frame counts use frameRate 50
             // and not the number shown in fpsText.
             s.fields.frameRate = 50;
         },
         QStringList{"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)"} +
             aviSourceLines +
             QStringList{"ConvertToRGB()",
                         "logo(0,0,125,0,0,0,225,0,\"/pictures/logo.bmp\",0,0,500,0,20,500,20)"}},
        {"a logo path with the box clear, subtitles with the box clear",
         [](ScriptSetup& s) {
             // Paths alone do nothing: without logoChecked or subtitlesChecked, no plugin or
             // filter row is written.
             s.fields.logoPath = QStringLiteral("/pictures/logo.bmp");
             s.fields.subtitlesPath = QStringLiteral("/films/clip.srt");
         },
         aviSourceLines + QStringList{"ConvertToRGB()"}},
        {"SRT subtitles",
         [](ScriptSetup& s) {
             s.fields.subtitlesChecked = true;
             // An .srt file loads the VirtualDub textsub plugin and passes the copy's path with
             // the rate written to five decimals, 25.00000.
             s.fields.subtitlesPath = QStringLiteral("/films/clip.srt");
         },
         QStringList{"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/textsub.vdf\", \"TextSub\", 1)"} +
             aviSourceLines +
             QStringList{"ConvertToRGB()",
                         "textsub(\"/data/Preview/subtitles.srt\", 1, \"25.00000\")"}},
        {"ASS subtitles",
         [](ScriptSetup& s) {
             s.fields.subtitlesChecked = true;
             s.fields.subtitlesPath = QStringLiteral("/films/clip.ass");
             // An .ass file instead loads VSFilter through LoadPlugin and calls TextSub with only
             // the copy's path.
             s.copy = QStringLiteral("/data/Preview/subtitles.ass");
         },
         QStringList{"LoadPlugin(\"/opt/ombrel/Filters/VSFilter.dll\")"} + aviSourceLines +
             QStringList{"ConvertToRGB()", "TextSub(\"/data/Preview/subtitles.ass\")"}},
        {"\"film.SRT\" is not a text subtitle in the exact comparison",
         [](ScriptSetup& s) {
             s.fields.subtitlesChecked = true;
             // The extension check is case-sensitive, so an upper-case .SRT takes the VSFilter
             // branch, and the copy keeps the upper-case suffix.
             s.fields.subtitlesPath = QStringLiteral("/films/film.SRT");
             s.copy = QStringLiteral("/data/Preview/subtitles.SRT");
         },
         QStringList{"LoadPlugin(\"/opt/ombrel/Filters/VSFilter.dll\")"} + aviSourceLines +
             QStringList{"ConvertToRGB()", "TextSub(\"/data/Preview/subtitles.SRT\")"}},
        {"everything at once",
         [](ScriptSetup& s) {
             // A 640 × 464 crop resized to 576 × 320: the borders aim at 576 × 3 / 4 = 432, so
             // (432 − 320) / 2 = 56 rows per side; both plugin loads come first, and logo comes
             // before textsub.
             s.storeCrop(0, 8, 0, 8, 640, 464);
             s.storeResize(576, 320);
             s.fields.borders = true;
             s.fields.logoChecked = true;
             s.fields.logoPath = QStringLiteral("/pictures/logo.bmp");
             s.fields.subtitlesChecked = true;
             s.fields.subtitlesPath = QStringLiteral("/films/clip.srt");
         },
         {"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)",
          "LoadVirtualDubPlugin(\"/opt/ombrel/Filters/textsub.vdf\", \"TextSub\", 1)",
          "file = \"/films/clip.avi\"", "AVISource(file, audio=false)", "frate = Framerate()",
          "DirectShowSource(file, fps=frate)", "Crop(0, 8, -0, -8)", "LanczosResize(576,320)",
          "ConvertToRGB()", "AddBorders(0,56,0,56)",
          "logo(0,0,125,0,0,0,225,0,\"/pictures/logo.bmp\",0,0,250,0,20,250,20)",
          "textsub(\"/data/Preview/subtitles.srt\", 1, \"25.00000\")"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new temporary folder and registry file on each pass keep one case's stored crop or
        // resize from reaching the next.
        QTemporaryDir folder;
        Registry settings(RegistryRoot::CurrentUser, folder.filePath("user.reg"));
        // Aggregate order is fields, tool, then settings; copy and lookup keep their defaults
        // unless prepare changes them.
        ScriptSetup setup{plainFields(), {}, &settings};
        c.prepare(setup);
        const PreviewScript script = previewScriptLines(setup.fields, setup.tool, settings, program,
                                                        setup.copy, setup.lookup);
        // Both fields are checked, so a script that carried rows together with a problem text
        // would also fail.
        EXPECT_EQ(script.problem, QString());
        EXPECT_EQ(script.lines, c.lines);
    }
}

TEST(PreviewScript, RefusesAPathThatAScriptStringCannotCarry) {
    QTemporaryDir folder;
    Registry settings(RegistryRoot::CurrentUser, folder.filePath("user.reg"));
    PreviewFields fields = plainFields();
    // A double quote cannot be carried inside a script string, so the whole script is refused: no
    // rows at all, and a problem text that names the offending path.
    fields.sourcePath = QStringLiteral("/films/a \"quoted\" clip.avi");
    const PreviewScript script =
        previewScriptLines(fields, {}, settings, program, copySrt, withXvid);
    EXPECT_TRUE(script.lines.isEmpty());
    EXPECT_TRUE(script.problem.contains(fields.sourcePath)) << script.problem.toStdString();
}

TEST(PreviewScript, OutputSizeTakesTheLiveValuesBeforeTheStoredOnes) {
    QTemporaryDir folder;
    Registry settings(RegistryRoot::CurrentUser, folder.filePath("user.reg"));
    ScriptSetup s{plainFields(), {}, &settings};
    // Each step adds one layer and checks the size the preview reports: source, stored crop, live
    // crop, cancelled crop, stored resize, live resize, cancelled resize.
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(640, 480));
    s.storeCrop(0, 60, 0, 60, 640, 360);
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(640, 360));
    s.tool.crop = LiveCropMargins{640, 480, 8, 4, 8, 4};
    // The live margins give 640 − 8 − 8 = 624 by 480 − 4 − 4 = 472, replacing the stored 640 ×
    // 360.
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(624, 472));
    s.tool.crop = LiveCropMargins{640, 480, 0, 0, 0, 0};
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(640, 480));
    // The all-zero live crop is still set here, and the stored resize alone decides the size.
    s.storeResize(512, 384);
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(512, 384));
    s.tool.resize = LiveResize{640, 480, 320, 240};
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(320, 240));
    s.tool.resize = LiveResize{640, 480, 640, 480};
    EXPECT_EQ(previewOutputSize(s.fields, s.tool, settings), QSize(640, 480));
}

TEST(PreviewScript, SubtitleCopyKeepsTheExtensionsCase) {
    // The copy takes the last suffix of the source name with its case kept: .SRT stays .SRT,
    // a.b.ass gives .ass, and a name without a suffix gives a bare "subtitles".
    EXPECT_EQ(subtitleCopyPath("/data/Preview", "/films/film.SRT"), "/data/Preview/subtitles.SRT");
    EXPECT_EQ(subtitleCopyPath("/data/Preview", "/films/a.b.ass"), "/data/Preview/subtitles.ass");
    EXPECT_EQ(subtitleCopyPath("/data/Preview", "/films/noext"), "/data/Preview/subtitles");
    // Only the exact lower-case suffixes .ssa and .ass count as styled.
    EXPECT_TRUE(isStyledSubtitles("/films/a.ssa"));
    EXPECT_TRUE(isStyledSubtitles("/films/a.ass"));
    EXPECT_FALSE(isStyledSubtitles("/films/a.ASS"));
    EXPECT_FALSE(isStyledSubtitles("/films/a.srt"));
}

} // namespace
} // namespace ombrel
