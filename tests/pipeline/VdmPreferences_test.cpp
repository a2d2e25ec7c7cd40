#include "pipeline/VdmPreferences.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

class VdmPreferencesTest : public testing::Test {
protected:
    Registry registry() const {
        return Registry(RegistryRoot::CurrentUser, dir.filePath(QStringLiteral("HKCU.reg")));
    }
    std::optional<RegistryValue> stored() const {
        return registry().readValue(VdmPreferences::key, VdmPreferences::prefsName);
    }
    VdmPreferences preferences() const {
        VdmPreferences prefs(registry());
        prefs.setRestoreDelay(std::chrono::milliseconds(0));
        return prefs;
    }

    QTemporaryDir dir;
};

TEST_F(VdmPreferencesTest, TheNoticesAreMarkedAsSeen) {
    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.abort_VDM_WelcomPage());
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
    users[3] = char(0x7f);
    ASSERT_TRUE(registry().writeBinary(VdmPreferences::key, VdmPreferences::prefsName, users));

    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.hide_VDM_preview());
    QByteArray duringTheRun = users;
    duringTheRun[11] = 0;
    duringTheRun[12] = 0;
    EXPECT_EQ(stored(), RegistryValue::fromBinary(duringTheRun));

    ASSERT_TRUE(prefs.restore_VDM_preview());
    EXPECT_EQ(stored(), RegistryValue::fromBinary(users));
}

TEST_F(VdmPreferencesTest, ABlockMadeForTheRunIsDeletedAgain) {
    VdmPreferences prefs = preferences();
    ASSERT_TRUE(prefs.hide_VDM_preview());
    EXPECT_EQ(stored(), RegistryValue::fromBinary(
                            QByteArray::fromHex("00000101F4010000010003000000FA00000000")));
    ASSERT_TRUE(prefs.restore_VDM_preview());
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
    const Case cases[] = {
        {RegistryValue::fromBinary(QByteArray(5, char(1))), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromBinary(QByteArray()), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromString(QStringLiteral("prefs")), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromDWord(7), VdmPreferences::defaultPrefs()},
        {RegistryValue::fromBinary(longBlock), longDuringTheRun},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(registry().writeValue(VdmPreferences::key, VdmPreferences::prefsName, c.found));
        VdmPreferences prefs = preferences();
        ASSERT_TRUE(prefs.hide_VDM_preview());
        EXPECT_EQ(stored(), RegistryValue::fromBinary(c.duringTheRun));
        ASSERT_TRUE(prefs.restore_VDM_preview());
        EXPECT_EQ(stored(), c.found);
    }
}

TEST_F(VdmPreferencesTest, RestoringWaitsForVirtualDubModToReadItsPreferences) {
    VdmPreferences prefs(registry());
    EXPECT_EQ(prefs.restoreDelay(), std::chrono::milliseconds(300));
    ASSERT_TRUE(prefs.hide_VDM_preview());
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(prefs.restore_VDM_preview());
    EXPECT_GE(timer.elapsed(), 300);
}

} // namespace
} // namespace ombrel
