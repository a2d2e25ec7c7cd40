/*
 * Checks the script lines built for the picture tools: the mod-4 correction resize, the 4:3 border
 * bands and the logo call with its frame arithmetic. Settings come from a registry file in a
 * temporary folder, so each test starts with nothing stored. mod4Fix appends to an existing
 * script. Its cropped size comes from the stored crop, the live cropping margins or a job file
 * read back from disk, depending on the mode. A stored or job resize suppresses the line where
 * that mode honours it.
 */
#include "jobs/JobFile.h"
#include "picture/Borders.h"
#include "picture/LogoCall.h"
#include "picture/Mod4Fix.h"
#include "pipeline/QtPrinting.h"
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

struct Mod4Case {
    int a;
    int b;
    const char* line; // nullptr: no line
};

TEST(Mod4Fix, BringsACroppedSizeToAMultipleOf4WideAndEvenHigh) {
    // The width goes to the nearest multiple of 4, halves to even: 630 / 4 = 157.5 gives 632. The
    // height is scaled by the same factor and made even: 480 × 632 / 630 = 481.52, and 240.76
    // gives 482. No line is added when nothing changes.
    const Mod4Case cases[] = {
        {630, 480, "LanczosResize(632, 482)"}, // 157.5 rounds to 158; 240.76 to 241
        {706, 480, "LanczosResize(704, 478)"}, // 176.5 rounds to 176
        {702, 576, "LanczosResize(704, 578)"},
        {640, 481, "LanczosResize(640, 480)"}, // 240.5 rounds to 240
        {640, 352, nullptr},
        {704, 576, nullptr},
    };
    for (const Mod4Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
        const std::optional<QString> line = mod4FixLine(c.a, c.b);
        if (c.line) {
            EXPECT_EQ(line, QString::fromLatin1(c.line));
        } else {
            EXPECT_EQ(line, std::nullopt);
        }
    }
}

class Mod4FixModes : public ::testing::Test {
protected:
    // The folder is declared before settings, so it already exists when the registry file path is
    // taken from it.
    Mod4FixModes() : settings(RegistryRoot::CurrentUser, folder.filePath("user.reg")) {}

    void storeCrop(int width, int height) {
        settings.writeDWord(QStringLiteral("Software\\Ombrel\\Cropping"), "CropWidth", width);
        settings.writeDWord(QStringLiteral("Software\\Ombrel\\Cropping"), "CropHeight", height);
    }
    void storeResize() {
        settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), "Width", 640);
        settings.writeDWord(QStringLiteral("Software\\Ombrel\\Resizing"), "Height", 480);
    }
    QStringList run(Mod4FixMode mode, const Mod4FixInputs& inputs) {
        QStringList script{QStringLiteral("Crop(...)")};
        mod4Fix(script, mode, inputs);
        // Drops the placeholder Crop line, so that only what mod4Fix appended is compared.
        return script.mid(1);
    }

    QTemporaryDir folder;
    Registry settings;
};

TEST_F(Mod4FixModes, EachModeTakesItsOwnCroppedSize) {
    Mod4FixInputs inputs;
    inputs.settings = &settings;
    // With no stored crop, neither preview mode adds a line.
    EXPECT_TRUE(run(Mod4FixMode::ResamplingPreview, inputs).isEmpty());
    EXPECT_TRUE(run(Mod4FixMode::GlobalPreview, inputs).isEmpty());

    storeCrop(630, 480);
    const QStringList fixed{QStringLiteral("LanczosResize(632, 482)")};
    EXPECT_EQ(run(Mod4FixMode::ResamplingPreview, inputs), fixed);
    EXPECT_EQ(run(Mod4FixMode::GlobalPreview, inputs), fixed);

    // The cropping tool's live margins stand before the stored crop in the global preview.
    inputs.liveCrop = LiveCropMargins{720, 576, 8, 0, 10, 0};
    EXPECT_EQ(run(Mod4FixMode::GlobalPreview, inputs),
              QStringList{QStringLiteral("LanczosResize(704, 578)")});

    // A stored resize does the correction's work in the global preview only.
    storeResize();
    EXPECT_TRUE(run(Mod4FixMode::GlobalPreview, inputs).isEmpty());
    EXPECT_EQ(run(Mod4FixMode::ResamplingPreview, inputs), fixed);
}

TEST_F(Mod4FixModes, EncodingTakesTheJobsCropUnlessTheJobResizes) {
    // A stored 640 × 480 would need no fix, so a 704 × 478 line can only come from the job's 706 ×
    // 480 crop.
    storeCrop(640, 480); // the tools' settings do not count when encoding
    JobSettings job;
    job.crop = JobSettings::Crop{706, 480, 7, 48, 7, 48};
    const QString path = folder.filePath("job.job");
    ASSERT_TRUE(writeJobFile(path, job));
    // The job goes through a file write and a read-back. inputs.job points at read, so assigning
    // read again later is seen by the next run.
    JobSettings read = readJobSettings(JobFileReader(path));
    Mod4FixInputs inputs;
    inputs.settings = &settings;
    inputs.job = &read;
    EXPECT_EQ(run(Mod4FixMode::Encoding, inputs),
              QStringList{QStringLiteral("LanczosResize(704, 478)")});

    job.resize = JobSettings::Resize{640, 480};
    ASSERT_TRUE(writeJobFile(path, job));
    read = readJobSettings(JobFileReader(path));
    EXPECT_TRUE(run(Mod4FixMode::Encoding, inputs).isEmpty());
}

TEST(Borders, MakeTheFrame4To3WithEqualBands) {
    EXPECT_EQ(bordersLine(640, 272), QStringLiteral("AddBorders(0,104,0,104)"));
    // Bands on a frame taller than 4:3 also take half the gap: 576 − 3 × 720 / 4 = 36, so 18 each.
    EXPECT_EQ(bordersLine(720, 576), QStringLiteral("AddBorders(0,18,0,18)"));
    EXPECT_EQ(bordersLine(640, 352), QStringLiteral("AddBorders(0,64,0,64)"));
    EXPECT_EQ(bordersLine(702, 576), QStringLiteral("AddBorders(0,25,0,25)")); // 24.75
    EXPECT_EQ(bordersSize(640, 480), 0);
    // Halves to the even neighbour: 3 × 642 / 4 = 481.5, (481.5 − 480) / 2 = 0.75 → 1;
    // 3 × 644 / 4 − 480 = 3, 1.5 → 2; 3 × 636 / 4 − 480 = −3, 1.5 → 2; a 5-high gap: 2.5 → 2.
    EXPECT_EQ(bordersSize(642, 480), 1);
    EXPECT_EQ(bordersSize(644, 480), 2);
    EXPECT_EQ(bordersSize(636, 480), 2);
    EXPECT_EQ(bordersSize(640, 475), 2);
}

TEST(Borders, AskBeforeBandsGoOnAFrameBelow1Point3) {
    // Answers are used in order: the first question gets Yes and the second No.
    ScriptedMessages messages({MessageAnswer::Yes, MessageAnswer::No});
    EXPECT_TRUE(bordersCheck(true, 720, 576, messages));  // 1.25, Yes
    EXPECT_FALSE(bordersCheck(true, 720, 576, messages)); // No
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked().at(0),
              (Message{QStringLiteral("Ombrel - Warning!"),
                       QStringLiteral("Aspect ratio is lower than 1.333...\r\nDo you really want "
                                      "to add borders to your movie?"),
                       MessageIcon::Warning, MessageButtons::YesNo}));
    messages.clear();
    // Only a ratio below 1.3 asks. 640 × 492, wider frames and borders turned off all pass
    // silently.
    EXPECT_TRUE(bordersCheck(true, 640, 492, messages)); // 1.3008: below 4/3, not below 1.3
    EXPECT_TRUE(bordersCheck(true, 640, 272, messages));
    EXPECT_TRUE(bordersCheck(false, 720, 576, messages));
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST(LogoCall, HasSixteenArgumentsFromTheStoredValuesOrTheDefaults) {
    QTemporaryDir folder;
    Registry settings(RegistryRoot::CurrentUser, folder.filePath("user.reg"));
    // The defaults apply here. At 25 fps the default duration of 250 frames is ten seconds, and
    // the fifteenth argument is the end frame, start plus duration.
    EXPECT_EQ(logoCall("C:\\logo.bmp", 25, settings),
              QStringLiteral("logo(0,0,125,0,0,0,225,0,\"C:\\logo.bmp\",0,0,250,0,20,250,20)"));
    EXPECT_EQ(storedLogoValues(settings), std::nullopt);

    const QString key = QStringLiteral("Software\\Ombrel\\Logo");
    settings.writeDWord(key, "x", 12);
    settings.writeDWord(key, "y", 34);
    settings.writeDWord(key, "Start seconds", 5);
    settings.writeDWord(key, "Duration seconds", 20);
    // Alpha blend and fades appear as stored, not converted to frames. Start and duration are
    // multiplied by the frame rate, and 120 + 480 gives the end frame of 600.
    settings.writeDWord(key, "Alpha Blend", 200);
    settings.writeDWord(key, "Fade in", 10);
    settings.writeDWord(key, "Fade out", 15);
    // 23.976 × 5 = 119.88 → 120; × 20 = 479.52 → 480.
    EXPECT_EQ(logoCall("/pictures/logo %1.bmp", 23.976, settings),
              QStringLiteral("logo(12,34,200,0,0,0,225,0,\"/pictures/logo %1.bmp\",0,120,480,0,10,"
                             "600,15)"));
}

TEST(LogoCall, RoundsFramesHalfToEven) {
    LogoValues values;
    values.startSeconds = 1;
    values.durationSeconds = 3;
    // 2.5 frames → 2, 7.5 → 8.
    EXPECT_EQ(logoCall("l.bmp", 2.5, values),
              QStringLiteral("logo(0,0,125,0,0,0,225,0,\"l.bmp\",0,2,8,0,20,10,20)"));
    // With the default ten seconds at 0.25 fps, 2.5 frames rounds to 2 for both the duration and
    // the end.
    EXPECT_EQ(defaultLogoCall("l.bmp", 0.25),
              QStringLiteral("logo(0,0,125,0,0,0,225,0,\"l.bmp\",0,0,2,0,20,2,20)"));
}

} // namespace
} // namespace ombrel
