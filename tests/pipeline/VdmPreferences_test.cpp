/*
 * Exercises VdmPreferences against a registry file kept in a temporary folder.
 * markWelcomePagesSeen writes DWORD flags, hidePreviewPanes overwrites the stored preferences
 * block for the run, and restorePreviewPanes puts back exactly what was found. A stored block of
 * the default length, or a 25-byte one, keeps every byte except 11 and 12. A 5-byte block, an
 * empty block, a string or a DWORD is replaced by the defaults during the run. A value that hiding
 * created is deleted again, but the key stays.
 */
#include "pipeline/VdmPreferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

class VdmPreferencesTest : public testing::Test {
protected:
    // Each call builds a new Registry over the same file path, so reads go through an object
    // separate from the one VdmPreferences was given.
    Registry registry() const {
        return Registry(RegistryRoot::CurrentUser, dir.filePath(QStringLiteral("HKCU.reg")));
    }
    // An empty optional means no preferences value exists under the key; the deletion test relies
    // on this.
    std::optional<RegistryValue> stored() const {
        return registry().readValue(VdmPreferences::key, VdmPreferences::prefsName);
    }
    // Zeroes the restore delay so restorePreviewPanes can run right after hiding; the default of
    // 300 ms is checked on its own.
    VdmPreferences preferences() const {
        VdmPreferences prefs(registry());
        prefs.setRestoreDelay(std::chrono::milliseconds(0));
        return prefs;
    }

    // Holds the registry file and disappears with the fixture, so each test starts with nothing
    // stored.
    QTemporaryDir dir;
};

TEST_F(VdmPreferencesTest, TheNoticesAreMarkedAsSeen) {
    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.markWelcomePagesSeen());
    // Each of the four names must hold DWORD 1 under the key; the streamed name shows which one
    // failed.
    for (const char* name :
         {"SeenWelcome", "SeenDivXWarning", "VirtualDub", "SeenMatroskaDeprecated 1.5.10.2"}) {
        EXPECT_EQ(registry().readValue(QStringLiteral("Software\\Freeware\\VirtualDubMod"),
                                       QString::fromLatin1(name)),
                  RegistryValue::fromDWord(1))
            << name;
    }
}

TEST_F(VdmPreferencesTest, TheUsersBlockLosesItsPreviewPanesOnlyWhileTheRunStarts) {
    QByteArray users = VdmPreferences::defaultPrefs();
    users[11] = 1;
    users[12] = 1;
    // Byte 3 is changed as well, so a block that was reset to the defaults instead of edited would
    // not match after hiding.
    users[3] = char(0x7f);
    ASSERT_TRUE(registry().writeBinary(VdmPreferences::key, VdmPreferences::prefsName, users));

    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.hidePreviewPanes());
    // Only bytes 11 and 12 may differ while the run is going.
    QByteArray duringTheRun = users;
    duringTheRun[11] = 0;
    duringTheRun[12] = 0;
    EXPECT_EQ(stored(), RegistryValue::fromBinary(duringTheRun));

    ASSERT_TRUE(prefs.restorePreviewPanes());
    EXPECT_EQ(stored(), RegistryValue::fromBinary(users));
}

TEST_F(VdmPreferencesTest, ABlockMadeForTheRunIsDeletedAgain) {
    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.hidePreviewPanes());
    // With nothing stored, hiding writes a fresh block; the expected bytes are used exactly as
    // given.
    EXPECT_EQ(stored(), RegistryValue::fromBinary(
                            QByteArray::fromHex("00000101F4010000010003000000FA00000000")));
    ASSERT_TRUE(prefs.restorePreviewPanes());
    // Restore removes the value it created rather than leaving the defaults behind.
    EXPECT_FALSE(stored().has_value());
    EXPECT_TRUE(registry().keyExists(VdmPreferences::key));
}

TEST_F(VdmPreferencesTest, AStoredValueOfAnotherShapeIsPutBackExactlyAsFound) {
    QByteArray longBlock(25, char(1));
    struct Case {
        RegistryValue found;
        QByteArray duringTheRun;
    };
    QByteArray longDuringTheRun = longBlock;
    longDuringTheRun[11] = 0;
    longDuringTheRun[12] = 0;
    // Every case must come back with the same type and the same bytes, whatever was written during
    // the run.
    const Case cases[] = {
        {RegistryValue::fromBinary(QByteArray(5, char(1))), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromBinary(QByteArray()), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromString(QStringLiteral("prefs")), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromDWord(7), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromBinary(longBlock), longDuringTheRun},
    };
    for (const Case& c : cases) {
        // Each case overwrites the value left by the previous one before a fresh VdmPreferences
        // reads it.
        ASSERT_TRUE(registry().writeValue(VdmPreferences::key, VdmPreferences::prefsName, c.found));
        VdmPreferences prefs = preferences();
        ASSERT_TRUE(prefs.hidePreviewPanes());
        EXPECT_EQ(stored(), RegistryValue::fromBinary(c.duringTheRun));
        ASSERT_TRUE(prefs.restorePreviewPanes());
        EXPECT_EQ(stored(), c.found);
    }
}

// The wait itself is the stage driver's (on a timer); see the driver's start tests.
TEST_F(VdmPreferencesTest, VirtualDubModIsGivenTimeToReadItsPreferencesBeforeTheyComeBack) {
    // Built directly, not through preferences(), so the untouched default delay is what gets
    // checked.
    VdmPreferences prefs(registry());
    EXPECT_EQ(prefs.restoreDelay(), std::chrono::milliseconds(300));
}

TEST_F(VdmPreferencesTest, PreferencesComeBackOnceForEachHiding) {
    const RegistryValue users = RegistryValue::fromBinary(QByteArray(20, char(1)));
    ASSERT_TRUE(registry().writeValue(VdmPreferences::key, VdmPreferences::prefsName, users));
    VdmPreferences prefs = preferences();
    EXPECT_FALSE(prefs.previewPanesHidden());
    ASSERT_TRUE(prefs.hidePreviewPanes());
    EXPECT_TRUE(prefs.previewPanesHidden());
    ASSERT_TRUE(prefs.restorePreviewPanes());
    EXPECT_FALSE(prefs.previewPanesHidden());
    EXPECT_EQ(stored(), users);
    // A value changed since (by the user) is not overwritten by a second restore.
    const RegistryValue changed = RegistryValue::fromDWord(3);
    ASSERT_TRUE(registry().writeValue(VdmPreferences::key, VdmPreferences::prefsName, changed));
    // A second restore finds nothing hidden, still returns true and leaves the DWORD 3 in place.
    ASSERT_TRUE(prefs.restorePreviewPanes());
    EXPECT_EQ(stored(), changed);
}

} // namespace
} // namespace ombrel
