/*
 * Tests the command builders for lame and azid. A parameterized suite checks how each mode and
 * bitrate become lame options, and the other tests check the full commands. In those commands the
 * input is audio<stream>.<format> in the working folder and the output is sound<stream>.mp3. An
 * AC3 stream is first decoded by azid to audio<stream>.wav, which lame then reads. Every command
 * also checks that its one-line text, split again with splitCommandLine, gives back its own
 * program and arguments.
 */
#include "pipeline/AudioCommands.h"

#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// options is lame's expected option text, a leading blank included.
struct ModeCase {
    const char* mode;
    const char* bitrate;
    const char* options;
};

// gtest calls this to show a case in failure messages.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << '"' << c.mode << "\" at " << c.bitrate;
}

// "VBR_128", "NoMode_128": the mode and the bitrate, as a test name may spell them.
std::string modeCaseName(const testing::TestParamInfo<ModeCase>& info) {
    // An empty mode would leave the test name starting with "_", so it is spelled "NoMode".
    std::string name = *info.param.mode ? info.param.mode : "NoMode";
    name += '_';
    name += info.param.bitrate;
    return name;
}

class LameModeOptions : public testing::TestWithParam<ModeCase> {};

// VBR 128 takes its table neighbours 112 and 160 as -b and -B. At the ends of the table one bound
// is left out: 32 gets only -B 40 and 320 only -b 256. ABR writes the bitrate itself and both
// bounds, while CBR writes only -b.
TEST_P(LameModeOptions, TakeTheBoundsFromTheBitrateTablesNeighbours) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(lameModeOptions(QString::fromLatin1(c.mode), QString::fromLatin1(c.bitrate)),
              QString::fromLatin1(c.options));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LameModeOptions,
    testing::Values(ModeCase{"VBR", "128", " -h -v --vbr-new -b 112 -B 160"},
                    ModeCase{"VBR", "32", " -h -v --vbr-new -B 40"},
                    ModeCase{"VBR", "320", " -h -v --vbr-new -b 256"},
                    ModeCase{"ABR", "32", " -h --abr 32 -B 40"},
                    ModeCase{"ABR", "192", " -h --abr 192 -b 160 -B 224"},
                    ModeCase{"CBR", "320", " -h --cbr -b 320"},
                    ModeCase{"CBR", "128", " -h --cbr -b 128"},
                    // A bitrate outside the table (a hand-edited job) has no neighbours.
                    ModeCase{"VBR", "100", " -h -v --vbr-new"},
                    ModeCase{"ABR", "abc", " -h --abr abc"},
                    // Any other mode leaves lame to its defaults.
                    ModeCase{"vbr", "128", ""}, ModeCase{"", "128", ""}),
    modeCaseName);

TEST(AudioCommands, LameConvertsTheSecondStreamAsTheCommandLineReads) {
    // VBR 192 gives -b 160 -B 224. The leading blank of the options and the blank after them give
    // the double spaces in the command line.
    const ToolCommand command = lameCommand(
        QStringLiteral("/opt/ombrel"), QStringLiteral("/films/film.avi_Ombrel_temp"),
        QStringLiteral("1"), QStringLiteral("mp3"), QStringLiteral("VBR"), QStringLiteral("192"));
    EXPECT_EQ(command.commandLine,
              QStringLiteral("/opt/ombrel/Lame/lame  -h -v --vbr-new -b 160 -B 224 "
                             "\"/films/film.avi_Ombrel_temp/audio1.mp3\"  "
                             "\"/films/film.avi_Ombrel_temp/sound1.mp3\""));
    EXPECT_EQ(command.program, QStringLiteral("/opt/ombrel/Lame/lame"));
    EXPECT_EQ(command.arguments, (QStringList{"-h", "-v", "--vbr-new", "-b", "160", "-B", "224",
                                              "/films/film.avi_Ombrel_temp/audio1.mp3",
                                              "/films/film.avi_Ombrel_temp/sound1.mp3"}));
    // The quoted paths must split back into the same argument list.
    EXPECT_EQ(splitCommandLine(command.commandLine),
              QStringList{command.program} + command.arguments);
}

TEST(AudioCommands, AnAc3StreamIsDecodedByAzidAndLameTakesItsWav) {
    // A program folder with a trailing slash still gives a single slash before Azid/azid. Azid
    // reads audio0.ac3 and writes audio0.wav.
    const ToolCommand azid =
        azidCommand(QStringLiteral("/opt/ombrel/"),
                    QStringLiteral("/films/My film.avi_Ombrel_temp"), QStringLiteral("0"));
    EXPECT_EQ(azid.commandLine, QStringLiteral("/opt/ombrel/Azid/azid -c normal -g12db "
                                               "\"/films/My film.avi_Ombrel_temp/audio0.ac3\" "
                                               "\"/films/My film.avi_Ombrel_temp/audio0.wav\""));
    EXPECT_EQ(splitCommandLine(azid.commandLine), QStringList{azid.program} + azid.arguments);

    // For an ac3 stream lame takes azid's audio0.wav as its input instead of the .ac3 file.
    const ToolCommand lame = lameCommand(
        QStringLiteral("/opt/ombrel"), QStringLiteral("/films/My film.avi_Ombrel_temp"),
        QStringLiteral("0"), QStringLiteral("ac3"), QStringLiteral("CBR"), QStringLiteral("128"));
    EXPECT_EQ(lame.arguments,
              (QStringList{"-h", "--cbr", "-b", "128", "/films/My film.avi_Ombrel_temp/audio0.wav",
                           "/films/My film.avi_Ombrel_temp/sound0.mp3"}));
    EXPECT_EQ(splitCommandLine(lame.commandLine), QStringList{lame.program} + lame.arguments);
}

TEST(AudioCommands, AnUnknownModeGivesTwoBlanksBeforeTheInput) {
    // With no mode the option text is empty, so only the blanks around it remain. The argument
    // list then holds just the two paths.
    const ToolCommand lame =
        lameCommand(QStringLiteral("/p"), QStringLiteral("/t"), QStringLiteral("0"),
                    QStringLiteral("wav"), QString(), QStringLiteral("128"));
    EXPECT_EQ(lame.commandLine,
              QStringLiteral("/p/Lame/lame  \"/t/audio0.wav\"  \"/t/sound0.mp3\""));
    EXPECT_EQ(lame.arguments, (QStringList{"/t/audio0.wav", "/t/sound0.mp3"}));
}

} // namespace
} // namespace ombrel
