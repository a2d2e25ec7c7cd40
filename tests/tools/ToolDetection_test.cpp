/*
 * Tests the helpers that find the outside tools and report them as ToolBox values: whether the
 * helper program lies beside the program, the VirtualDubMod box and the stored VirtualDubMod path,
 * and the AviSynth and Xvid boxes found through lists of search folders. Each test gets a fresh
 * temporary folder, a user registry file inside it and a ScriptedMessages that records every box
 * shown, so the tests can check both the result and which warnings appeared.
 */
#include "registry/Registry.h"
#include "support/ScriptedMessages.h"
#include "tools/ToolDetection.h"
#include "tools/VersionedPrograms.h"
#include "tools/VirtualDubModSearch.h"
#include "xvid/XvidLibrary.h"

#include <QRegularExpression>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using test::writeVersionedProgram;

// The status colours as QStrings, so they compare directly with ToolBox::statusColour.
const QString found = QString::fromLatin1(toolFoundColour);
const QString missing = QString::fromLatin1(toolMissingColour);

class ToolDetection : public testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir already exists when its path is built: members are initialised in
    // declaration order.
    Registry settings{RegistryRoot::CurrentUser, dir.filePath("HKEY_CURRENT_USER.reg")};
    ScriptedMessages messages;
};

TEST_F(ToolDetection, ChecksThatTheHelperLiesBesideTheProgram) {
    // An empty folder has no "OmbrelShell"; an empty file of that name is enough for the check to
    // pass.
    EXPECT_FALSE(installationComplete(dir.path()));
    QFile helper(dir.filePath("OmbrelShell"));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.close();
    EXPECT_TRUE(installationComplete(dir.path()));
}

TEST_F(ToolDetection, ShowsVirtualDubModsPathAndVersionOrNotAvailable) {
    const QString program = dir.filePath("vdm/VirtualDubMod");
    writeVersionedProgram(program, "1.5.10.2");
    EXPECT_EQ(virtualDubModBox(program), ToolBox::present("1.5.10.2", program));
    EXPECT_EQ(virtualDubModBox(program).statusColour, found);
    EXPECT_EQ(virtualDubModBox(program).status, "OK");

    // No path at all gives the N/A box, with an empty path and the missing colour.
    const ToolBox none = virtualDubModBox({});
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.status, "N/A");
    EXPECT_EQ(none.version, "N/A");
    EXPECT_EQ(none.statusColour, missing);
    EXPECT_TRUE(none.path.isEmpty());
    writeVersionedProgram(program, "1.5.10.0");
    EXPECT_EQ(virtualDubModBox(program), none);
    EXPECT_TRUE(messages.asked().isEmpty()) << "a missing VirtualDubMod shows no message";
}

TEST_F(ToolDetection, SetPathAcceptsOnlyARecentVirtualDubMod) {
    const QString wrongName = dir.filePath("a/VirtualDub");
    writeVersionedProgram(wrongName, "1.5.10.2");
    const QString old = dir.filePath("b/VirtualDubMod");
    writeVersionedProgram(old, "1.5.4.1");
    const QString good = dir.filePath("c/VirtualDubMod");
    writeVersionedProgram(good, "1.5.10.1");

    EXPECT_FALSE(setVirtualDubModPath(wrongName, settings, messages));
    EXPECT_FALSE(setVirtualDubModPath(old, settings, messages));
    ASSERT_EQ(messages.asked().size(), 2);
    // The first warning is compared whole: title, text with its \r\n line break, icon and a single
    // OK button.
    EXPECT_EQ(messages.asked()[0],
              Message({"Ombrel - Warning!",
                       "You set a path to an incorrect file.\r\nOnly VirtualDubMod is acceptable "
                       "here!",
                       MessageIcon::Warning, MessageButtons::Ok}));
    EXPECT_EQ(messages.asked()[1].text,
              "You set a path to version 1.5.4.1 of VirtualDubMod.\r\nOnly versions 1.5.10.1 and "
              "newer of VirtualDubMod are acceptable here!");
    EXPECT_FALSE(settings.valueExists(QString::fromLatin1(ombrelSettingsKey),
                                      QString::fromLatin1(vdmPathSetting)));

    // An acceptable file gives the present box, and its path is written under the program's
    // settings key.
    EXPECT_EQ(setVirtualDubModPath(good, settings, messages), ToolBox::present("1.5.10.1", good));
    EXPECT_EQ(settings.readString(QString::fromLatin1(ombrelSettingsKey),
                                  QString::fromLatin1(vdmPathSetting), {}),
              good);
}

TEST_F(ToolDetection, FindsTheFrameServerAndReadsItsFileVersion) {
    const QString library = dir.filePath("system/libombrel-avs.so");
    writeVersionedProgram(library, "2.5.8 test", "2.5.8.5");
    const ToolBox box =
        detectAviSynthBox(messages, {dir.filePath("program"), dir.filePath("system")});
    EXPECT_EQ(box, ToolBox::present("2.5.8.5"));
    EXPECT_TRUE(messages.asked().isEmpty());

    // The program folder's own library comes before the system's.
    const ToolBox built = detectAviSynthBox(messages, {OMBREL_PROGRAM_DIR, dir.filePath("system")});
    EXPECT_TRUE(built.found);
    EXPECT_NE(built.version, "2.5.8.5");
    // The built library has a version of four dotted numbers, different from the one written
    // above.
    EXPECT_TRUE(built.version.contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$")));

    // A folder with no library gives the missing box and exactly one message.
    const ToolBox none = detectAviSynthBox(messages, {dir.filePath("empty")});
    EXPECT_EQ(none, ToolBox::missing());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text, "AviSynth was not found in your system!");
}

TEST_F(ToolDetection, FindsTheXvidLibraryAndItsVersion) {
    // The default search folders find the library built with the program; the XviD folder does not
    // exist yet, so its version is used.
    const ToolBox box =
        detectXvidBox(messages, XvidLibrary::defaultSearchFolders(), dir.filePath("XviD"));
    EXPECT_TRUE(box.found);
    EXPECT_EQ(box.version, "1.3.7 final");
    EXPECT_EQ(box.statusColour, found);

    // Release notes of an installed codec name its version.
    test::makeFolder(dir.filePath("XviD"));
    QFile notes(dir.filePath("XviD/releasenotes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Once release notes exist in the install folder, the version they name ("XviD-1.1.2-_Final
    // Release_" read as "1.1.2 final") replaces the library's.
    notes.write("XviD-1.1.2-_Final Release_\r\nmore\r\n");
    notes.close();
    EXPECT_EQ(
        detectXvidBox(messages, XvidLibrary::defaultSearchFolders(), dir.filePath("XviD")).version,
        "1.1.2 final");
    EXPECT_TRUE(messages.asked().isEmpty());

    // With no library in the search folders the box is missing even though release notes exist,
    // and a message is shown.
    const ToolBox none = detectXvidBox(messages, {dir.filePath("empty")}, dir.filePath("XviD"));
    EXPECT_EQ(none, ToolBox::missing());
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].text, "XviD was not found in your system!");
}

TEST_F(ToolDetection, LooksForXvidsReleaseNotesWhereItWasInstalled) {
    // Neither the registry file nor the folder exists yet, so the default programFiles + "/XviD"
    // is returned.
    Registry localMachine(RegistryRoot::LocalMachine, dir.filePath("HKEY_LOCAL_MACHINE.reg"));
    const QString programFiles = dir.filePath("opt");
    EXPECT_EQ(xvidFolder(programFiles, localMachine), programFiles + "/XviD");

    // The machine's registry as the installer leaves it; the program never writes this root.
    QFile machine(dir.filePath("HKEY_LOCAL_MACHINE.reg"));
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
    machine.write("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\"
                  "CurrentVersion\\Uninstall\\XviD_is1]\r\n\"InstallLocation\"=\"/srv/xvid\"\r\n");
    machine.close();
    // The installer's InstallLocation is used while the default folder does not exist.
    EXPECT_EQ(xvidFolder(programFiles, localMachine), "/srv/xvid");

    test::makeFolder(programFiles + "/XviD");
    // Once the default folder exists, it wins over the registry entry.
    EXPECT_EQ(xvidFolder(programFiles, localMachine), programFiles + "/XviD");
}

} // namespace
} // namespace ombrel
