/*
 * Table tests of toolChoicesFor, which turns command-line encode options plus a source's
 * properties either into ToolChoices or into a refusal text. source() builds SourceProperties with
 * up to two audio streams named by their format word. choices() builds the expected ToolChoices
 * with only crop, resize and audio conversion set. Each case edits a default EncodeOptions through
 * a lambda, so a case starts from no option at all.
 */
#include "cli/EncodeChoices.h"
#include "jobs/QtPrinting.h"

#include <functional>
#include <gtest/gtest.h>

namespace ombrel::cli {
namespace {

SourceProperties source(int width, int height, const QStringList& audioFormats = {}) {
    SourceProperties properties;
    properties.path = "/films/film.avi";
    properties.width = width;
    properties.height = height;
    // Only two stream slots exist, so at most two format words may be passed.
    std::optional<AudioStreamProperties>* streams[] = {&properties.firstAudio,
                                                       &properties.secondAudio};
    for (qsizetype i = 0; i < audioFormats.size(); ++i) {
        AudioStreamProperties audio;
        audio.formatWord = audioFormats[i];
        *streams[i] = audio;
    }
    return properties;
}

// The picture and audio choices; the options never choose a logo's settings or a subtitle style.
ToolChoices choices(std::optional<CropSetting> crop, std::optional<ResizeSetting> resize = {},
                    AudioConversionChoice audioConversion = {}) {
    ToolChoices made;
    made.crop = crop;
    made.resize = resize;
    made.audioConversion = audioConversion;
    return made;
}

TEST(EncodeChoices, TheOptionsMakeTheChoicesTheToolWindowsWouldStore) {
    struct Case {
        const char* name;
        std::function<void(EncodeOptions&)> options;
        SourceProperties source;
        ToolChoices expected;
    };
    const Case cases[] = {
        {"no option leaves the source as it is", [](EncodeOptions&) {}, source(320, 240), {}},
        {"a crop keeps the frame left between the margins",
         [](EncodeOptions& o) {
             // The expected CropSetting's last two fields are the frame left over: 320-8-6 = 306
             // wide and 240-2-0 = 238 high, which shows the margins are left, top, right, bottom.
             o.crop = CropMargins{8, 2, 6, 0};
         },
         source(320, 240), choices(CropSetting{8, 2, 6, 0, 306, 238})},
        {"margins of 0 are no crop",
         [](EncodeOptions& o) { o.crop = CropMargins{}; },
         source(320, 240),
         {}},
        {"a resize to another size than the cropped frame",
         [](EncodeOptions& o) {
             // The cropped frame is 304x240, so 288x160 differs from it and the resize is kept.
             o.crop = CropMargins{8, 0, 8, 0};
             o.resize = ResizeSetting{288, 160};
         },
         source(320, 240), choices(CropSetting{8, 0, 8, 0, 304, 240}, ResizeSetting{288, 160})},
        {"a resize to the corrected frame of an odd crop is none",
         [](EncodeOptions& o) {
             // After a 2-pixel left crop, 320x242 produces no ResizeSetting, while 320x240 in the
             // next case does.
             o.crop = CropMargins{2, 0, 0, 0};
             o.resize = ResizeSetting{320, 242};
         },
         source(320, 240), choices(CropSetting{2, 0, 0, 0, 318, 240})},
        {"a resize to the uncorrected frame is one",
         [](EncodeOptions& o) {
             o.crop = CropMargins{2, 0, 0, 0};
             o.resize = ResizeSetting{320, 240};
         },
         source(320, 240), choices(CropSetting{2, 0, 0, 0, 318, 240}, ResizeSetting{320, 240})},
        {"a large source may keep its own size",
         [](EncodeOptions& o) {
             // 1024x768 is beyond the tool's limit but equals the source frame, and it gives no
             // resize.
             o.resize = ResizeSetting{1024, 768};
         },
         source(1024, 768),
         {}},
        {"MP3 conversion stores both its values",
         [](EncodeOptions& o) {
             // A source whose streams are MP3 and AC3 is accepted, and both values are stored
             // unchanged.
             o.mp3 = AudioConversionSetting{"CBR", "96"};
         },
         source(320, 240, {"mp3", "ac3"}),
         choices(std::nullopt, std::nullopt, AudioConversionChoice{"CBR", "96"})},
        {"a logo and subtitles start from no stored settings",
         [](EncodeOptions& o) {
             // A logo and subtitles leave the ToolChoices at their defaults.
             o.logo = "/l.bmp";
             o.subtitles = "/s.ass";
         },
         source(320, 240),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeOptions options;
        c.options(options);
        const SourceToolChoices made = toolChoicesFor(options, c.source);
        // Each accepted case must carry an empty refusal.
        EXPECT_EQ(made.refusal, QString());
        EXPECT_EQ(made.choices, c.expected);
    }
}

TEST(EncodeChoices, RefusesOptionsThatDoNotFitTheSourceFirstByTheCrop) {
    struct Case {
        const char* name;
        std::function<void(EncodeOptions&)> options;
        SourceProperties source;
        QString refusal;
    };
    const Case cases[] = {
        {"margins as wide as the frame",
         [](EncodeOptions& o) {
             // 150 + 150 uses up all 300 columns, leaving zero width.
             o.crop = CropMargins{150, 0, 150, 0};
         },
         source(300, 240), "the crop margins leave no picture"},
        {"margins as high as the frame, before a resize too large",
         [](EncodeOptions& o) {
             // The crop refusal is reported even though the resize would also be refused.
             o.crop = CropMargins{0, 120, 0, 120};
             o.resize = ResizeSetting{800, 600};
         },
         source(320, 240), "the crop margins leave no picture"},
        {"a width beyond the resizing tool's",
         [](EncodeOptions& o) {
             // 724 is beyond the tool's 720 and differs from the frame's 320, so it is refused.
             o.resize = ResizeSetting{724, 240};
         },
         source(320, 240), "--resize goes up to 720x656 (or the frame's own size, 320x240)"},
        {"a height beyond the cropped frame's and the tool's",
         [](EncodeOptions& o) {
             // The bottom margin leaves 704x656. A height of 660 exceeds both that and the tool's
             // 656, and the message quotes the cropped size.
             o.crop = CropMargins{0, 0, 0, 2};
             o.resize = ResizeSetting{704, 660};
         },
         source(704, 658), "--resize goes up to 720x656 (or the frame's own size, 704x656)"},
        {"MP3 conversion of a source with a PCM stream, before nothing else",
         [](EncodeOptions& o) {
             // 288x160 is a valid resize here, so the PCM stream alone causes the refusal.
             o.resize = ResizeSetting{288, 160};
             o.mp3 = AudioConversionSetting{"VBR", "128"};
         },
         source(320, 240, {"mp3", "pcm"}),
         "--mp3 converts only sources whose audio streams are all MP3 or AC3"},
        {"MP3 conversion of a source without sound",
         [](EncodeOptions& o) {
             o.mp3 = AudioConversionSetting{"VBR", "128"};
         },
         source(320, 240), "--mp3 has nothing to convert: the source has no sound"},
        {"MP3 conversion of a source with an AC3 and a PCM stream",
         [](EncodeOptions& o) {
             o.mp3 = AudioConversionSetting{"VBR", "128"};
         },
         source(320, 240, {"ac3", "pcm"}),
         "--mp3 converts only sources whose audio streams are all MP3 or AC3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeOptions options;
        c.options(options);
        const SourceToolChoices made = toolChoicesFor(options, c.source);
        // A refused case carries no choices at all, not even partial ones.
        EXPECT_EQ(made.choices, std::nullopt);
        EXPECT_EQ(made.refusal, c.refusal);
    }
}

} // namespace
} // namespace ombrel::cli
