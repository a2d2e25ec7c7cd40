/*
 * Checks the button that sets the VirtualDubMod path: a chosen program is taken only if both its
 * file name and its version pass. A taken file shows in the path and version fields and is stored
 * under the per-user settings key; a refused one raises a warning and leaves the field and the
 * stored path as they were. Each case writes a program file with a given version into its own
 * folder before the window is built, then scripts the file dialog's answer.
 */
#include "MainWindowFixture.h"

#include "registry/Registry.h"
#include "tools/VersionedPrograms.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace ombrel::test {
namespace {

const QString mainKey = QStringLiteral("Software\\Ombrel");

struct SetPathCase {
    const char* name;
    const char* fileName;
    const char* version;
    const char* warning; // empty: accepted
};

class SetPath : public MainWindowTest, public testing::WithParamInterface<SetPathCase> {};

TEST_P(SetPath, TakesOnlyARecentVirtualDubMod) {
    const SetPathCase& c = GetParam();
    // Each case gets a folder under its own name, so files of different cases never collide.
    const QString chosen = path(QStringLiteral("tools/%1/%2").arg(c.name, c.fileName));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    writeVersionedProgram(chosen, c.version);
    createWindow();
    const QString before = control<QLineEdit>(controls::virtualDubModPathField)->text();

    // The scripted dialog returns the chosen file, and its request must ask for a file named
    // VirtualDubMod.
    files_.answers = {chosen};
    control<QPushButton>(controls::setVirtualDubModPathButton)->click();
    ASSERT_EQ(files_.requests.size(), 1);
    EXPECT_EQ(files_.requests.constFirst().fileName, "VirtualDubMod");

    auto* field = control<QLineEdit>(controls::virtualDubModPathField);
    const Registry settings(RegistryRoot::CurrentUser);
    // An empty warning marks the case that must be accepted.
    if (QString::fromUtf8(c.warning).isEmpty()) {
        EXPECT_TRUE(messages_.asked().isEmpty());
        EXPECT_EQ(field->text(), chosen);
        EXPECT_EQ(control<QLineEdit>(controls::virtualDubModVersionField)->text(), c.version);
        EXPECT_EQ(settings.readString(mainKey, "VDM path"), chosen);
    } else {
        ASSERT_EQ(messages_.asked().size(), 1);
        EXPECT_EQ(messages_.asked().constFirst().caption, "Ombrel - Warning!");
        EXPECT_EQ(messages_.asked().constFirst().text, c.warning);
        EXPECT_EQ(field->text(), before);
        // Compared only against the chosen path, since the stored value is not read before the
        // click.
        EXPECT_NE(settings.readString(mainKey, "VDM path"), chosen);
    }
    // Nothing to run yet: a new VirtualDubMod does not make "Start" usable.
    EXPECT_FALSE(control<QPushButton>(controls::startButton)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SetPath,
    testing::Values(SetPathCase{"WrongFile", "VirtualDub", "1.5.10.1",
                                "You set a path to an incorrect file.\r\nOnly VirtualDubMod is "
                                "acceptable here!"},
                    SetPathCase{
                        "OldVersion", "VirtualDubMod", "1.5.10.0",
                        "You set a path to version 1.5.10.0 of VirtualDubMod.\r\nOnly versions "
                        "1.5.10.1 and newer of VirtualDubMod are acceptable here!"},
                    SetPathCase{"Good", "VirtualDubMod", "1.5.10.2", ""}),
    [](const testing::TestParamInfo<SetPathCase>& info) { return info.param.name; });

// With no scripted answer the dialog gives nothing back: one request, the field unchanged, and no
// message.
TEST_F(MainWindowTest, ACancelledSetPathChangesNothing) {
    createWindow();
    const QString before = control<QLineEdit>(controls::virtualDubModPathField)->text();
    control<QPushButton>(controls::setVirtualDubModPathButton)->click();
    EXPECT_EQ(files_.requests.size(), 1);
    EXPECT_EQ(control<QLineEdit>(controls::virtualDubModPathField)->text(), before);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

} // namespace
} // namespace ombrel::test
