/*
 * Tests how a job's settings become the encoding script's lines. scriptOf writes each job to a job
 * file, reads it back and builds the script from what was read, so the job file round trip is part
 * of every check. plainJob is a 720 × 576 source with no crop, resize, audio, subtitles or logo;
 * each case changes a few fields and compares the whole list of lines. Further tests cover the
 * frame rate's number formats, the refusal of paths with a double quote, and how the source filter
 * is chosen from the codec files the lookup reports.
 */
#include "jobs/JobFile.h"
#include "pipeline/EncodingScript.h"
#include "pipeline/QtPrinting.h"
#include "pipeline/SourceFilterChoice.h"
#include "platform/Folders.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

const QString source = QStringLiteral("/films/film.avi");
// The working folder; whenever the job has audio, the video is read from video.avi inside it.
const QString temp = QStringLiteral("/films/film_new.avi_Ombrel_temp");
// Keeps its trailing slash; it is passed straight to encodingScriptLines, while scriptOf passes
// the program folder without one.
const QString exe = QStringLiteral("/opt/ombrel/");
// The logo line is written unchanged into the script, after the borders.
const QString logo = QStringLiteral("logo(0,0,125,0,0,0,225,0,\"/pictures/logo.bmp\",0,0,250,0,20,"
                                    "250,20)");

// An uncropped 720 × 576 source without audio, borders off, read with DirectShowSource.
JobSettings plainJob() {
    JobSettings job;
    job.source = source;
    job.output = QStringLiteral("/films/film_new.avi");
    job.temp_dir = temp;
    job.source_encoder = QStringLiteral("H264/AVC");
    job.source_width = 720;
    job.source_height = 576;
    job.fps = QStringLiteral("25.000");
    job.borders = false;
    return job;
}

// The expected source line; its default frame rate matches plainJob's.
QString directShow(const QString& video, const QString& fps = QStringLiteral("25.000")) {
    return QStringLiteral("DirectShowSource(\"") + video + QStringLiteral("\", fps=") + fps +
           QStringLiteral(", audio=false)");
}

// change is applied to a fresh plainJob, and lines is the full expected script.
struct ScriptCase {
    const char* name;
    std::function<void(JobSettings&)> change;
    QStringList lines;
};

class EncodingScriptTest : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because gtest's ASSERT macros can only stand in functions returning void.
    // The default lookup finds no codec file.
    EncodingScript scriptOf(const JobSettings& job, const CodecFileLookup& lookup = noCodecs) {
        const QString path = folder.filePath(QStringLiteral("job.job"));
        EXPECT_TRUE(writeJobFile(path, job));
        return encodingScriptLines(readJobSettings(JobFileReader(path)),
                                   QStringLiteral("/opt/ombrel"), lookup);
    }
    // Reports every codec file as missing, so the source filter is DirectShowSource whenever the
    // choice depends on an installed file.
    static bool noCodecs(const QString&, const QStringList&) { return false; }

    // Each test has its own folder; every scriptOf call overwrites the same job.job.
    QTemporaryDir folder;
};

// "23,976" becomes 23.976, and both "1,000.000" and "1.000,000" become 1000.000, so the script
// always gets a dot before the decimals and no grouping.
TEST_F(EncodingScriptTest, WritesTheFrameRateAsAScriptNumberInAnyNumberFormat) {
    // The Data panel's text, thousands separators included, in several users' number formats.
    const struct {
        const char* shown;
        const char* script;
    } cases[] = {
        {"25.000", "25.000"},        {"23,976", "23.976"},           {"1,000.000", "1000.000"},
        {"1.000,000", "1000.000"},   {"1\u00a0000,000", "1000.000"}, {"1'000.000", "1000.000"},
        {"12,345.678", "12345.678"}, {"-1,000.000", "-1.000.000"},
    };
    for (const auto& c : cases) {
        JobSettings job = plainJob();
        job.fps = QString::fromUtf8(c.shown);
        const EncodingScript script = scriptOf(job);
        // Stops the case before first() is called on an empty list.
        ASSERT_FALSE(script.lines.isEmpty()) << c.shown;
        EXPECT_EQ(script.lines.first(), directShow(source, QString::fromUtf8(c.script))) << c.shown;
    }
}

TEST_F(EncodingScriptTest, WritesEachLineByTheJobsKeys) {
    const ScriptCase cases[] = {
        {"borders only: two lines naming the source itself",
         [](JobSettings& job) { job.borders = true; },
         {directShow(source), "AddBorders(0,18,0,18)"}},
        {"borders off: the source alone", [](JobSettings&) {}, {directShow(source)}},
        {"cropped and resized, with audio",
         [](JobSettings& job) {
             // With audio, the source line reads video.avi from the working folder. The crop is
             // written left and top as they are and right and bottom negated: Crop(8, 72, -8,
             // -72).
             job.audio1 = QStringLiteral("mp3");
             job.crop = JobSettings::Crop{704, 432, 8, 72, 8, 72};
             job.resize = JobSettings::Resize{640, 352};
             job.borders = true;
         },
         {directShow(temp + "/video.avi"), "Crop(8, 72, -8, -72)", "LanczosResize(640,352)",
          "AddBorders(0,64,0,64)"}},
        // The borders follow the crop, not the size the correction line makes of it.
        {"crop 702 x 576",
         [](JobSettings& job) {
             // A 702 × 576 crop gets the correction line LanczosResize(704, 578), yet the borders
             // (25 each) are worked out from the crop itself.
             job.crop = JobSettings::Crop{702, 576, 9, 0, 9, 0};
             job.borders = true;
         },
         {directShow(source), "Crop(9, 0, -9, -0)", "LanczosResize(704, 578)",
          "AddBorders(0,25,0,25)"}},
        {"crop 704 x 576 needs no correction",
         [](JobSettings& job) { job.crop = JobSettings::Crop{704, 576, 8, 0, 8, 0}; },
         {directShow(source), "Crop(8, 0, -8, -0)"}},
        {"a resize makes the correction needless",
         [](JobSettings& job) {
             // A resize is written as LanczosResize(640,480) without spaces and replaces the
             // correction line.
             job.crop = JobSettings::Crop{702, 576, 9, 0, 9, 0};
             job.resize = JobSettings::Resize{640, 480};
         },
         {directShow(source), "Crop(9, 0, -9, -0)", "LanczosResize(640,480)"}},
        {".SRT in capitals counts as styled",
         [](JobSettings& job) {
             // The extension check is case-sensitive, so ".SRT" takes the VSFilter route:
             // LoadPlugin first and TextSub last, with no RGB conversion.
             job.subtitles = JobSettings::Subtitles{temp + "/film.SRT", "/films/film.SRT"};
         },
         {"LoadPlugin(\"/opt/ombrel/Filters/VSFilter.dll\")", directShow(source),
          "TextSub(\"" + temp + "/film.SRT\")"}},
        {"text subtitles need RGB and get the frame rate",
         [](JobSettings& job) {
             // Lower-case .srt goes through the VirtualDub textsub plugin, which needs
             // ConvertToRGB() and gets the frame rate with five decimals: 23,976 becomes
             // "23.97600".
             job.subtitles = JobSettings::Subtitles{temp + "/film.srt", "/films/film.srt"};
             job.fps = QStringLiteral("23,976");
         },
         {"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/textsub.vdf\", \"TextSub\", 1)",
          directShow(source, "23.976"), "ConvertToRGB()",
          "textsub(\"" + temp + "/film.srt\", 1, \"23.97600\")"}},
        {"a logo without subtitles still converts to RGB before the borders",
         [](JobSettings& job) {
             // The logo plugin is loaded first, and the RGB conversion comes before the borders
             // even though there are no subtitles.
             job.logo = logo;
             job.borders = true;
         },
         {"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)", directShow(source),
          "ConvertToRGB()", "AddBorders(0,18,0,18)", logo}},
        {"all ten rows",
         [](JobSettings& job) {
             // Shows the full order: logo plugin, VSFilter, source (video.avi, since there is
             // audio), crop, correction, RGB, borders, logo, TextSub.
             job.logo = logo;
             job.subtitles = JobSettings::Subtitles{temp + "/film.ass", "/films/film.ass"};
             job.crop = JobSettings::Crop{702, 576, 9, 0, 9, 0};
             job.borders = true;
             job.audio1 = QStringLiteral("ac3");
         },
         {"LoadVirtualDubPlugin(\"/opt/ombrel/Filters/Logo.vdf\", \"logo\", 1)",
          "LoadPlugin(\"/opt/ombrel/Filters/VSFilter.dll\")", directShow(temp + "/video.avi"),
          "Crop(9, 0, -9, -0)", "LanczosResize(704, 578)", "ConvertToRGB()",
          "AddBorders(0,25,0,25)", logo, "TextSub(\"" + temp + "/film.ass\")"}},
    };
    for (const ScriptCase& c : cases) {
        // Names the case in any failure, since all cases run in one test.
        SCOPED_TRACE(c.name);
        JobSettings job = plainJob();
        c.change(job);
        const EncodingScript script = scriptOf(job);
        // Any problem text means the script was refused, so it must stay empty here.
        EXPECT_EQ(script.problem, QString());
        EXPECT_EQ(script.lines, c.lines);
    }
}

TEST_F(EncodingScriptTest, AMissingBordersKeyCountsAsBorders) {
    const QString path = folder.filePath(QStringLiteral("job.job"));
    QStringList lines = jobFileLines(plainJob());
    // A job file without the borders= line is written by hand in the same CRLF form, and reading
    // it back gives borders on, which is AddBorders(0,18,0,18) for 720 × 576.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("borders=")); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    file.close();
    EXPECT_EQ(encodingScriptLines(readJobSettings(JobFileReader(path)), exe, noCodecs).lines,
              (QStringList{directShow(source), "AddBorders(0,18,0,18)"}));
}

TEST_F(EncodingScriptTest, ReadsWithAVISourceWhenTheSourcesCodecIsInstalled) {
    JobSettings job = plainJob();
    job.source_encoder = QStringLiteral("XviD");
    // Only xvidvfw.dll counts as installed, so XviD is read with AVISource, which takes no frame
    // rate.
    const auto xvidOnly = [](const QString& file, const QStringList&) {
        return file == u"xvidvfw.dll";
    };
    EXPECT_EQ(scriptOf(job, xvidOnly).lines, QStringList{QStringLiteral("AVISource(\"") + source +
                                                         QStringLiteral("\", audio=false)")});
    EXPECT_EQ(scriptOf(job, noCodecs).lines, QStringList{directShow(source)});
}

TEST_F(EncodingScriptTest, RefusesAPathThatAScriptCannotCarry) {
    // A double quote in the source, in the working folder (read from when there is audio) or in
    // the subtitle path makes the script fail with a problem naming the double quote and no lines.
    const std::function<void(JobSettings&)> changes[] = {
        [](JobSettings& job) { job.source = QStringLiteral("/films/the \"best\" film.avi"); },
        [](JobSettings& job) {
            job.audio1 = QStringLiteral("mp3");
            job.temp_dir = QStringLiteral("/films/\"new\".avi_Ombrel_temp");
        },
        [](JobSettings& job) {
            job.subtitles = JobSettings::Subtitles{"/films/\"a\".ass", "/films/\"a\".ass"};
        },
    };
    for (const auto& change : changes) {
        JobSettings job = plainJob();
        change(job);
        const EncodingScript script = scriptOf(job);
        EXPECT_TRUE(script.problem.contains(QStringLiteral("double quote")))
            << script.problem.toStdString();
        EXPECT_TRUE(script.lines.isEmpty());
    }
    const EncodingScript withProgramFolder = encodingScriptLines(
        readJobSettings(JobFileReader(folder.filePath(QStringLiteral("job.job")))), "/opt/\"o\"/",
        noCodecs);
    EXPECT_FALSE(withProgramFolder.problem.isEmpty());
}

// installed lists the codec files the lookup reports as present, and choice is the expected filter
// name.
struct ChoiceCase {
    const char* encoder;
    QStringList installed;
    const char* choice;
};

// XviD also accepts DivX.dll, and DivX 5 accepts xvidvfw.dll, while DivX v3 and WMV 9 each need
// their own file. Encoder names compare exactly, an encoder with no table entry such as H264/AVC
// gets DirectShowSource whatever is installed, and "Independent bitmap" gets AVISource with
// nothing installed.
TEST(SourceFilterChoice, PicksAVISourceWhenOneOfTheCompressorsCodecFilesIsFound) {
    const ChoiceCase cases[] = {
        {"XviD", {"xvidvfw.dll"}, "AVISource"},
        {"XviD", {"DivX.dll"}, "AVISource"},
        {"XviD", {}, "DirectShowSource"},
        {"DivX 5", {"xvidvfw.dll"}, "AVISource"},
        {"DivX;-) v3 Fast", {"DivXc32f.dll"}, "AVISource"},
        {"DivX;-) v3 Fast", {"xvidvfw.dll"}, "DirectShowSource"},
        {"Microsoft MPEG-4 v2", {"mpg4c32.dll"}, "AVISource"},
        {"3ivx", {"3ivxVfWCodec.dll"}, "AVISource"},
        {"WMV 9", {"wmv9vcm.dll"}, "AVISource"},
        {"WMV 9", {"xvidvfw.dll"}, "DirectShowSource"},
        {"xvid", {"xvidvfw.dll"}, "DirectShowSource"}, // names compare exactly
        {"H264/AVC", {"xvidvfw.dll", "DivX.dll"}, "DirectShowSource"},
        {"Independent bitmap", {}, "AVISource"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.encoder);
        // Captures the case by reference, so each lookup sees only that case's installed files.
        const auto lookup = [&](const QString& file, const QStringList&) {
            return c.installed.contains(file);
        };
        EXPECT_EQ(sourceFilterChoice(QString::fromUtf8(c.encoder), lookup),
                  QLatin1String(c.choice));
    }
}

TEST(SourceFilterChoice, LooksForTheFilesInTableOrderFolderByFolder) {
    QStringList looks;
    // Each call is recorded with its folders joined and the file name, and the lookup always
    // answers false so every look is made.
    const auto lookup = [&](const QString& file, const QStringList& folders) {
        looks << folders.join(u';') + u'/' + file;
        return false;
    };
    sourceFilterChoice(QStringLiteral("XviD"), lookup);
    QStringList expected;
    for (const QString& folder : folders::systemFolders()) {
        // The expected order has folders on the outside and files on the inside, and it looks for
        // both spellings divx.dll and DivX.dll.
        for (const char* file : {"xvidvfw.dll", "divx.dll", "DivX.dll"}) {
            expected << folder + u'/' + QLatin1String(file);
        }
    }
    EXPECT_EQ(looks, expected);
}

// On this machine the XviD library stands for the codec file.
TEST(SourceFilterChoice, FindsTheInstalledXviDLibrary) {
    // Whether the XviD library is on this machine decides the expected answers, so the test holds
    // either way.
    const bool installed =
        !folders::findInFolders(QStringLiteral("libxvidcore.so.4"), folders::systemFolders())
             .isEmpty();
    EXPECT_EQ(installedCodecFile(QStringLiteral("xvidvfw.dll"), folders::systemFolders()),
              installed);
    EXPECT_FALSE(installedCodecFile(QStringLiteral("divx.dll"), folders::systemFolders()));
    EXPECT_EQ(sourceFilterChoice(QStringLiteral("XviD")),
              installed ? QStringLiteral("AVISource") : QStringLiteral("DirectShowSource"));
}

} // namespace
} // namespace ombrel
