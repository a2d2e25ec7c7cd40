#include "gui/pictools/FrameFetcher.h"
#include "gui/pictools/PictureClips.h"
#include "picture/ToolScripts.h"
#include "support/WaitUntil.h"

namespace ombrel {
namespace {

using test::PictureToolTest;

class FrameFetcherTest : public PictureToolTest {
protected:
    // A script reading the clip, as the cropping tool writes it.
    QString scriptFor(const QString& clipPath) {
        return writeToolScript(croppingScriptName,
                               croppingScriptLines({"AVISource", clipPath, "25"}))
            .path;
    }
};

// Widths whose 24-bit rows are not a multiple of 4 bytes (630 × 3, 718 × 3) must neither shear
// nor overrun.
TEST_F(FrameFetcherTest, DecodesFramesLikeFfmpegAtEveryWidth) {
    for (const int width : {630, 718, 720}) {
        const QString clipPath = clip(QStringLiteral("w%1.avi").arg(width));
        ASSERT_TRUE(
            test::makeXvidClip(clipPath, QStringLiteral("testsrc2=s=%1x96:r=25").arg(width), 6));
        FrameFetcher fetcher(&messages_);
        const QImage first = fetcher.open(scriptFor(clipPath));
        ASSERT_FALSE(first.isNull()) << width;
        EXPECT_EQ(first.size(), QSize(width, 96));
        EXPECT_EQ(fetcher.frameCount(), 6);
        EXPECT_GE(test::psnr(first, test::ffmpegFrame(clipPath, 0, width, 96)), 35) << width;
        const std::vector<QImage> later = fetcher.framesNow({4});
        ASSERT_EQ(later.size(), 1u);
        EXPECT_GE(test::psnr(later[0], test::ffmpegFrame(clipPath, 4, width, 96)), 35) << width;
        // A different frame really is different: the comparison can tell frames apart.
        EXPECT_LT(test::psnr(later[0], test::ffmpegFrame(clipPath, 0, width, 96)), 35) << width;
    }
}

TEST_F(FrameFetcherTest, TheLastFrameShownIsTheLastOneAskedFor) {
    const QString clipPath = clip(QStringLiteral("run.avi"));
    ASSERT_TRUE(test::makeXvidClip(clipPath, QStringLiteral("testsrc2=s=320x96:r=25"), 40));
    FrameFetcher fetcher(&messages_);
    ASSERT_FALSE(fetcher.open(scriptFor(clipPath)).isNull());
    QList<int> shown;
    QImage lastImage;
    QObject::connect(&fetcher, &FrameFetcher::frameReady, [&](int frame, const QImage& image) {
        shown.append(frame);
        lastImage = image;
    });
    for (int frame = 0; frame < 40; ++frame) {
        fetcher.request(frame);
    }
    fetcher.request(500); // beyond the end: the last frame
    ASSERT_TRUE(test::waitUntil([&] { return !shown.isEmpty() && shown.last() == 39; }));
    // Requests that a newer one replaced were skipped, and none came after the last.
    EXPECT_LT(shown.size(), 41);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(lastImage, fetcher.framesNow({39})[0]);
}

TEST_F(FrameFetcherTest, AClipThatCannotBeOpenedGivesNothing) {
    FrameFetcher fetcher(&messages_);
    EXPECT_TRUE(fetcher.open(scriptFor(clip(QStringLiteral("missing.avi")))).isNull());
    EXPECT_FALSE(fetcher.isOpen());
    EXPECT_EQ(fetcher.frameCount(), 0);
    EXPECT_TRUE(fetcher.framesNow({0}).empty());
}

} // namespace
} // namespace ombrel
