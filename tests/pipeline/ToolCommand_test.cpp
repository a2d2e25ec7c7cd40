#include "pipeline/ToolCommand.h"

#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(ToolCommand, VirtualDubModRunsTheJobListAndExits) {
    const ToolCommand command =
        virtualDubModCommand(QStringLiteral("/opt/my tools/VirtualDubMod/VirtualDubMod"),
                             QStringLiteral("/films/a b.avi_Ombrel_temp/demux_video.jobs"));
    EXPECT_EQ(command.commandLine,
              QStringLiteral("/opt/my tools/VirtualDubMod/VirtualDubMod "
                             "/s\"/films/a b.avi_Ombrel_temp/demux_video.jobs\" /x"));
    EXPECT_EQ(command.program, QStringLiteral("/opt/my tools/VirtualDubMod/VirtualDubMod"));
    EXPECT_EQ(command.arguments,
              (QStringList{"/s/films/a b.avi_Ombrel_temp/demux_video.jobs", "/x"}));
    // Split as a command line, the quotes only group (the path with a blank is not quoted, so
    // the program alone splits differently; the arguments read the same).
    EXPECT_EQ(splitCommandLine(command.commandLine).mid(2), command.arguments);
}

} // namespace
} // namespace ombrel
