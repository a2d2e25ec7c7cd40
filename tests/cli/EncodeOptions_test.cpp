/*
 * Tests parseEncodeArguments, which turns the encode command's arguments into EncodeOptions or,
 * when it refuses them, leaves options empty and sets error. parse splits one string on spaces and
 * drops empty parts. A value that contains a space, such as the priority "Real Time", can
 * therefore only be passed in the list form.
 */
#include "cli/EncodeOptions.h"

#include <gtest/gtest.h>

namespace ombrel::cli {
namespace {

EncodeArguments parse(const QString& line) {
    return parseEncodeArguments(line.split(u' ', Qt::SkipEmptyParts));
}

TEST(EncodeOptions, ReadsEveryOption) {
    // Accepts both --output=value and --output value. The mode in --mp3 vbr:128 comes back in
    // capitals.
    const EncodeArguments arguments =
        parseEncodeArguments({"a.avi",           "--size",  "700",        "--output=/out/b.avi",
                              "--crop",          "8,0,8,2", "--resize",   "640x352",
                              "--borders",       "--logo",  "/l.bmp",     "--subtitles",
                              "/s.srt",          "--mp3",   "vbr:128",    "--priority",
                              "Real Time",       "--turbo", "--no-bvops", "--delete-temp",
                              "--delete-source", "--yes",   "--shutdown"});
    ASSERT_TRUE(arguments.options) << arguments.error.toStdString();
    const EncodeOptions& o = *arguments.options;
    EXPECT_EQ(o.sources, QStringList({"a.avi"}));
    EXPECT_EQ(o.size, "700");
    EXPECT_EQ(o.output, "/out/b.avi");
    EXPECT_EQ(o.crop, CropMargins({8, 0, 8, 2}));
    EXPECT_EQ(o.resize, ResizeSetting({640, 352}));
    EXPECT_TRUE(o.borders);
    EXPECT_EQ(o.logo, "/l.bmp");
    EXPECT_EQ(o.subtitles, "/s.srt");
    EXPECT_EQ(o.mp3, AudioConversionSetting({"VBR", "128"}));
    EXPECT_EQ(o.priority, ProcessPriority::RealTime);
    EXPECT_TRUE(o.turbo && o.noBvops && o.deleteTemp && o.deleteSource && o.yes && o.shutdown);
}

TEST(EncodeOptions, DefaultsAndSeveralSources) {
    // Sources may come before and after options, and --size drops leading zeros, so 0700 gives
    // 700. Everything after -- is a source, even when it starts with dashes.
    const EncodeArguments arguments = parse("a.avi --size 0700 b.avi -- --odd.avi");
    ASSERT_TRUE(arguments.options);
    EXPECT_EQ(arguments.options->sources, QStringList({"a.avi", "b.avi", "--odd.avi"}));
    EXPECT_EQ(arguments.options->size, "700");
    // Options left out take defaults: Normal priority, no crop, no MP3 conversion and no automatic
    // Yes.
    EXPECT_EQ(arguments.options->priority, ProcessPriority::Normal);
    EXPECT_FALSE(arguments.options->crop);
    EXPECT_FALSE(arguments.options->mp3);
    EXPECT_FALSE(arguments.options->yes);
    // Priority names are matched without regard to case.
    EXPECT_EQ(parse("a.avi --size 1 --priority high").options->priority, ProcessPriority::High);
    EXPECT_EQ(parse("a.avi --size 1 --priority Idle").options->priority, ProcessPriority::Idle);
    // --help alone is accepted even with no source and no size.
    EXPECT_TRUE(parse("--help").help);
}

TEST(EncodeOptions, RefusesWhatTheToolWindowsWouldNotAllow) {
    // The refusals set limits: size is one to four digits and never 0, and crop takes four even
    // margins up to 150. Resize width must be a multiple of 4 with a lower bound, and height must
    // be even. Several sources cannot share one --output.
    const char* refused[] = {
        "--size 700",                         // no source
        "a.avi",                              // no size
        "a.avi --size 0",                     // never 0
        "a.avi --size 10000",                 // four digits at most
        "a.avi --size 7x",                    //
        "a.avi --size",                       // no value
        "a.avi --size 7 --crop 1,0,0,0",      // odd margin
        "a.avi --size 7 --crop 152,0,0,0",    // beyond 150
        "a.avi --size 7 --crop 2,2,2",        // three margins
        "a.avi --size 7 --resize 642x480",    // width not a multiple of 4
        "a.avi --size 7 --resize 640x481",    // odd height
        "a.avi --size 7 --resize 268x200",    // narrower than the tool allows
        "a.avi --size 7 --resize 640",        //
        "a.avi --size 7 --mp3 VBR:100",       // not in lame's table
        "a.avi --size 7 --mp3 OGG:128",       //
        "a.avi --size 7 --mp3 128",           //
        "a.avi --size 7 --priority Fast",     //
        "a.avi --size 7 --turbo=yes",         // a flag takes no value
        "a.avi --size 7 --frobnicate",        //
        "a.avi b.avi --size 7 --output c.avi" // one output for two sources
    };
    // Each refused case must both leave options empty and give a reason in error.
    for (const char* line : refused) {
        const EncodeArguments arguments = parse(QString::fromLatin1(line));
        EXPECT_FALSE(arguments.options) << line;
        EXPECT_FALSE(arguments.error.isEmpty()) << line;
    }
}

} // namespace
} // namespace ombrel::cli
