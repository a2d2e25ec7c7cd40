/*
 * Checks the VirtualDubMod version rule twice: versionAtLeast on version text, and
 * passesVirtualDubModVersionTest on program files that carry a version note.
 */
#include "tools/VersionTest.h"
#include "tools/VersionedPrograms.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(VersionTest, AcceptsVirtualDubMod1_5_10_1AndLaterOnly) {
    struct Case {
        const char* productVersion;
        bool accepted;
    };
    const Case cases[] = {
        {"1.5.10.0", false},
        {"1.5.10.1", true},
        {"1.5.10.2", true},
        {"1.5.4.1", false},
        {"1.5.11", true},
        {"1.6", true},
        {"2", true},
        {"1.5.10", false},
        {"1.5.9.99", false},
        {" 1.5.10.1 ", true},
        {"1.5.10.1 beta", false},
        {"1..5", false},
        {"v1.6", false},
        {"", false},
        {"1.5.10.-1", false},
        {"1.5.+10.1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            versionAtLeast(QString::fromLatin1(c.productVersion), minimumVirtualDubModVersion),
            c.accepted)
            << c.productVersion;
    }
}

TEST(VersionTest, ReadsTheVersionFromTheProgramFile) {
    QTemporaryDir dir;
    struct Case {
        QString productVersion;
        bool accepted;
    };
    const Case cases[] = {{"1.5.10.0", false},
                          {"1.5.10.1", true},
                          {"1.5.10.2", true},
                          {"1.5.4.1", false},
                          {"", false}};
    for (const Case& c : cases) {
        // A folder per case keeps the files apart; the empty case writes "v/VirtualDubMod" with no
        // note at all, and that is refused.
        const QString program = dir.filePath("v" + c.productVersion + "/VirtualDubMod");
        test::writeVersionedProgram(program, c.productVersion);
        EXPECT_EQ(passesVirtualDubModVersionTest(program), c.accepted)
            << c.productVersion.toStdString();
    }
    // A file that does not exist fails rather than erroring.
    EXPECT_FALSE(passesVirtualDubModVersionTest(dir.filePath("missing/VirtualDubMod")));
    // The runner built with this program passes its own test.
    EXPECT_TRUE(passesVirtualDubModVersionTest(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod"));
}

} // namespace
} // namespace ombrel
