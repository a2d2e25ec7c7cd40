/*
 * Checks the pictures the program paints for itself. The notice picture and three tool pictures
 * are each painted at device pixel ratios 1 and 2, and the tests check their size, that they hold
 * several colours, and that they cover part but not all of their box. A picture painted at ratio 2
 * must be sharper than its ratio-1 pixels scaled up. The program icon must hold exactly seven
 * square sizes, and the tool pictures must differ from one another. colourCount and coveredShare
 * measure each image after converting it to ARGB32, so every source format is compared the same
 * way.
 */
#include "gui/pictures/ProgramPictures.h"

#include <QApplication>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace ombrel {
namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "ProgramPictures_test";
    static char* argv[] = {name, nullptr};
    // Windows are painted offscreen also when the test is started without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Left alive to the end: windows and fonts still refer to it while statics go.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// How many different colours a picture holds, counting every fully transparent pixel as one.
int colourCount(const QImage& image) {
    // The set drops repeated colours, so its size is the count of distinct colours.
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Fully transparent pixels all map to 0, so hidden RGB values under zero alpha count
            // as one colour.
            colours.insert(qAlpha(pixel) == 0 ? 0 : pixel);
        }
    }
    return colours.size();
}

// The share of pixels that are not fully transparent.
double coveredShare(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 covered = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            covered += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    // The product is taken in int before the conversion to double.
    return double(covered) / (argb.width() * argb.height());
}

// `size` is in device-independent pixels; `paint` takes the device pixel ratio.
struct PictureCase {
    const char* name;
    std::function<QPixmap(qreal)> paint;
    QSize size;
};

// Test failures print the case by its name; the std::function inside it has no readable form.
void PrintTo(const PictureCase& picture, std::ostream* out) {
    *out << picture.name;
}

class Picture : public testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override { application(); }
};

TEST_P(Picture, HasItsSizeAtRatiosOneAndTwoAndShowsADrawing) {
    const PictureCase& picture = GetParam();
    for (const qreal ratio : {1.0, 2.0}) {
        // Adds the ratio to any failure message inside the loop.
        SCOPED_TRACE(ratio);
        const QPixmap pixmap = picture.paint(ratio);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), picture.size);
        // At ratio 2, a 48 × 48 picture must be 96 × 96 actual pixels.
        EXPECT_EQ(pixmap.size(), picture.size * ratio);
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);

        const QImage image = pixmap.toImage();
        // Six or more distinct colours rule out a flat square, even with transparency counted as
        // one colour.
        EXPECT_GE(colourCount(image), 6) << "a picture of a few colours, not a flat square";
        const double covered = coveredShare(image);
        EXPECT_GT(covered, 0.3) << "the drawing fills most of its box";
        EXPECT_LT(covered, 1.0) << "the drawing keeps a transparent outline";
    }
}

// At ratio 2 a picture is drawn anew with twice the pixels, not its ratio-1 pixels blown up.
TEST_P(Picture, IsPaintedSharplyAtRatioTwo) {
    const PictureCase& picture = GetParam();
    const QImage sharp = picture.paint(2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage blownUp = picture.paint(1.0)
                               .toImage()
                               .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(sharp, blownUp);
    EXPECT_GT(colourCount(sharp), colourCount(blownUp));
}

// The notice picture is 57 × 57 and the tool pictures are 48 × 48, in device-independent pixels.
const PictureCase pictureCases[] = {
    {"NoticePicture", [](qreal ratio) { return noticePicture(ratio); }, QSize(57, 57)},
    {"VirtualDubMod", [](qreal ratio) { return toolPicture(ToolPicture::VirtualDubMod, ratio); },
     QSize(48, 48)},
    {"XviD", [](qreal ratio) { return toolPicture(ToolPicture::XviD, ratio); }, QSize(48, 48)},
    {"AviSynth", [](qreal ratio) { return toolPicture(ToolPicture::AviSynth, ratio); },
     QSize(48, 48)},
};

INSTANTIATE_TEST_SUITE_P(ProgramPictures, Picture, testing::ValuesIn(pictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramIcon, HoldsEverySizeFromSixteenToTwoHundredFiftySixPainted) {
    application();
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> expected;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        expected << QSize(side, side);
    }
    // The list must match both the sizes and their order: 16, 24, 32, 48, 64, 128 and 256.
    EXPECT_EQ(icon.availableSizes(), expected);
    for (const QSize& size : expected) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.size(), size);
        EXPECT_GE(colourCount(image), 6) << size.width();
        EXPECT_GT(coveredShare(image), 0.3) << size.width();
    }
}

TEST(ToolPictures, DifferFromOneAnother) {
    application();
    // Called without a ratio, so the three pictures are compared at the default ratio.
    const QImage film = toolPicture(ToolPicture::VirtualDubMod).toImage();
    const QImage chip = toolPicture(ToolPicture::XviD).toImage();
    const QImage page = toolPicture(ToolPicture::AviSynth).toImage();
    EXPECT_NE(film, chip);
    EXPECT_NE(chip, page);
    EXPECT_NE(film, page);
}

} // namespace
} // namespace ombrel
