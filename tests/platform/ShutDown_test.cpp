/*
 * Tests powerOffWhenAllowed, which asks a ShutDown whether powering off is allowed, calls powerOff
 * only on "yes", and hands back the answer or the refusal as the reason. RecordingShutDown is a
 * fake that returns set answers and counts calls. The logind test points the system bus address at
 * a socket that does not exist, so the real implementation explains why it cannot connect instead
 * of answering "yes".
 */
#include "platform/ShutDown.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// answer feeds canPowerOff. A non-empty refusal makes powerOff fail with that text, and powerOffs
// counts every call, including failed ones.
struct RecordingShutDown : ShutDown {
    QString canPowerOff() override { return answer; }
    bool powerOff(QString* error) override {
        ++powerOffs;
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        return true;
    }
    QString answer;
    QString refusal;
    int powerOffs = 0;
};

TEST(ShutDown, SwitchesOffOnlyWhenTheLoginManagerSaysYes) {
    // Every answer other than "yes", including the text of a failure, blocks the power-off,
    // becomes the reason, and leaves powerOff uncalled.
    for (const char* answer : {"no", "challenge", "na", "no system bus: refused"}) {
        RecordingShutDown shutDown;
        shutDown.answer = QString::fromLatin1(answer);
        QString reason;
        EXPECT_FALSE(powerOffWhenAllowed(shutDown, &reason));
        EXPECT_EQ(reason, shutDown.answer);
        EXPECT_EQ(shutDown.powerOffs, 0);
    }
    RecordingShutDown allowed;
    allowed.answer = QStringLiteral("yes");
    QString reason;
    EXPECT_TRUE(powerOffWhenAllowed(allowed, &reason));
    EXPECT_EQ(allowed.powerOffs, 1);

    // When powerOff itself fails, its error text becomes the reason.
    allowed.refusal = QStringLiteral("Interactive authentication required.");
    EXPECT_FALSE(powerOffWhenAllowed(allowed, &reason));
    EXPECT_EQ(reason, allowed.refusal);
}

// Containers and CI machines often have no system bus: the answer says why instead of "yes".
TEST(LogindShutDown, AMachineWithoutASystemBusCannotBeSwitchedOff) {
    static int argc = 1;
    static char name[] = "shutdown-test";
    static char* argv[] = {name, nullptr};
    // argc and argv are static because QCoreApplication holds on to them while it exists.
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    // The folder is empty, so this path names a socket that does not exist.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            ("unix:path=" + folder.filePath(QStringLiteral("no-bus"))).toUtf8());
    LogindShutDown shutDown;
    const QString answer = shutDown.canPowerOff();
    EXPECT_TRUE(answer.startsWith(QStringLiteral("no system bus"))) << answer.toStdString();
    QString reason;
    EXPECT_FALSE(powerOffWhenAllowed(shutDown, &reason));
}

} // namespace
} // namespace ombrel
