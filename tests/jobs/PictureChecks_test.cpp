/*
 * Checks three picture helpers of the job setup. logoCall turns a bitmap path, a frame rate and
 * optional logo settings into the text of a sixteen-argument logo call. bordersCheck asks through
 * a message box before borders are added to a tall picture. logoSizeCheck reads a bitmap header
 * and refuses a logo that does not fit the frame. ScriptedMessages answers each question from its
 * list and records what was asked, so each case checks both the result and the exact message.
 */
#include "jobs/BitmapFiles.h"
#include "jobs/BitmapHeader.h"
#include "jobs/LogoCall.h"
#include "jobs/PictureChecks.h"
#include "jobs/QtPrinting.h"
#include "platform/MessagesInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// With default settings the twelfth and fifteenth values are the rate times ten, so 25 gives 250,
// and the fourteenth and sixteenth values stay 20.
TEST(LogoCall, BuildsTheSixteenArgumentsFromSettingsOrDefaults) {
    EXPECT_EQ(logoCall("/pics/logo.bmp", 25),
              "logo(0,0,125,0,0,0,225,0,\"/pics/logo.bmp\",0,0,250,0,20,250,20)");
    // 23.976 × 10 = 239.76.
    EXPECT_EQ(logoCall("/l.bmp", 23.976),
              "logo(0,0,125,0,0,0,225,0,\"/l.bmp\",0,0,240,0,20,240,20)");
    // Halves go to the even neighbour: 12.5 × 1 = 12.5 → 12, 12.5 × 3 = 37.5 → 38.
    EXPECT_EQ(logoCall("/l.bmp", 12.5, {16, 32, 2, 3, 200, 5, 7}),
              "logo(16,32,200,0,0,0,225,0,\"/l.bmp\",0,25,38,0,5,63,7)");
    // Both 12.5 products round down to 12, and the fifteenth value is the sum of the rounded
    // eleventh and twelfth values: 24 here, as 25 + 38 gave 63 above.
    EXPECT_EQ(logoCall("/l.bmp", 12.5, {0, 0, 1, 1, 100, 0, 0}),
              "logo(0,0,100,0,0,0,225,0,\"/l.bmp\",0,12,12,0,0,24,0)");
}

// The cases pin the bound: 640×496 (about 1.290) is asked and 640×492 (about 1.301) is not, while
// 640×480 at exactly 1.333 and wider pictures pass silently.
TEST(PictureChecks, AsksBeforeBordersOnPicturesNarrowerThan1_3) {
    struct Case {
        int width;
        int height;
        bool asked;
    };
    const Case cases[] = {{640, 496, true}, {640, 480, false}, {640, 492, false},
                          {720, 576, true}, {640, 272, false}, {480, 640, true}};
    for (const Case& c : cases) {
        ScriptedMessages no({MessageAnswer::No});
        // A picture that is not asked about passes, and one that is asked about fails when the
        // answer is No.
        EXPECT_EQ(bordersCheck(no, c.width, c.height), !c.asked) << c.width << "x" << c.height;
        ASSERT_EQ(no.asked().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(no.asked()[0],
                      Message({"Ombrel - Warning!",
                               "Aspect ratio is lower than 1.333...\r\nDo you really want to add "
                               "borders to your movie?",
                               MessageIcon::Warning, MessageButtons::YesNo}));
            // A fresh ScriptedMessages holds the Yes answer, since the earlier one has already
            // used its single No.
            ScriptedMessages yes({MessageAnswer::Yes});
            EXPECT_TRUE(bordersCheck(yes, c.width, c.height));
        }
    }
}

// Against a 640×480 frame a logo passes only when both sides are smaller. The height is compared
// by its size, so a top-down bitmap of height -479 passes and one of -480 does not.
TEST(PictureChecks, RefusesALogoAsLargeAsTheFrameOrNotABitmap) {
    QTemporaryDir dir;
    struct Case {
        qint32 width;
        qint32 height;
        bool accepted;
    };
    const Case cases[] = {{639, 479, true},  {640, 100, false}, {100, 480, false},
                          {700, 500, false}, {100, -479, true}, {100, -480, false}};
    for (const Case& c : cases) {
        const QString bitmap = dir.filePath(QString("logo%1x%2.bmp").arg(c.width).arg(c.height));
        test::writeBitmap(bitmap, c.width, c.height);
        // The header read back must carry the written size, including a negative height, before
        // its check result means anything.
        ASSERT_EQ(readBitmapHeader(bitmap), BitmapHeader({c.width, c.height, 24}));
        ScriptedMessages messages;
        EXPECT_EQ(logoSizeCheck(messages, bitmap, 640, 480), c.accepted)
            << c.width << "x" << c.height;
        if (!c.accepted) {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.asked()[0].text,
                      "The size of your logo is larger than the size of your video frame!\r\n"
                      "Please, choose a different and smaller bitmap.");
        }
    }

    // A file longer than a bitmap header whose content readBitmapHeader does not accept.
    QFile notBitmap(dir.filePath("picture.png"));
    ASSERT_TRUE(notBitmap.open(QIODevice::WriteOnly));
    notBitmap.write("\x89PNG\r\n\x1a\n and more than thirty bytes of something else");
    notBitmap.close();
    ScriptedMessages messages;
    EXPECT_FALSE(logoSizeCheck(messages, notBitmap.fileName(), 640, 480));
    // A missing file is refused as well, and both refusals go to the same messages, one question
    // each.
    EXPECT_FALSE(logoSizeCheck(messages, dir.filePath("missing.bmp"), 640, 480));
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked()[0].text, "The file is not a valid bitmap!");
}

} // namespace
} // namespace ombrel
