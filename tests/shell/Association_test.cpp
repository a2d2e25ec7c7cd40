/*
 * Tests that run the association helper against a temporary data folder and check that each run
 * gives exactly one report. Each test builds an AssociationRequest with request(), changes a field
 * where needed, and passes it to run(), which starts runAssociationHelper and counts the calls of
 * its callback. The fixture's environment_ points XDG_DATA_HOME into home_, so both the helper and
 * associationPresent look there.
 */
#include "shell/Association.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// One QCoreApplication for the whole test program, made on the first call; argc and argv are
// static because Qt keeps referring to them for as long as the application object lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "association-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class AssociationHelperTest : public testing::Test {
protected:
    AssociationHelperTest() {
        // The application must exist before any helper process or event loop is used.
        application();
        environment_.insert(QStringLiteral("XDG_DATA_HOME"),
                            home_.filePath(QStringLiteral("data")));
    }

    AssociationRequest request(AssociationChange change) const {
        AssociationRequest r;
        r.change = change;
        r.helperPath = QStringLiteral(OMBREL_PROGRAM_DIR "/OmbrelShell");
        r.progId = aviMimeType();
        r.menuText = QStringLiteral("Open with Ombrel");
        r.programPath = QStringLiteral("/opt/my films/ombrel");
        r.environment = environment_;
        return r;
    }

    // Runs the helper and waits for its one report; -1 when none came.
    int run(const AssociationRequest& r, int* reports) {
        // Stays -1 when the callback never runs within the 10 s wait.
        int result = -1;
        QObject owner;
        runAssociationHelper(r, &owner, [&](bool succeeded) {
            ++*reports;
            result = succeeded ? 1 : 0;
        });
        test::waitUntil([&] { return *reports > 0; }, 10000);
        // A second report would come from the time limit or a late end.
        test::waitUntil([] { return false; }, 100);
        return result;
    }

    QTemporaryDir home_;
    // A copy of the system environment; the constructor then overrides XDG_DATA_HOME, and every
    // request and presence check uses this copy.
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(AssociationHelperTest, AviFilesAreOfferedByTheirMimeType) {
    EXPECT_EQ(aviMimeType(), "video/x-msvideo");
}

TEST_F(AssociationHelperTest, TheRealHelperAddsAndRemovesTheEntryAndEachRunReportsOnce) {
    EXPECT_FALSE(associationPresent(environment_));
    // An absent entry offers Add; after adding, the same check offers Remove.
    EXPECT_EQ(offeredChange(associationPresent(environment_)), AssociationChange::Add);

    int reports = 0;
    EXPECT_EQ(run(request(AssociationChange::Add), &reports), 1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(associationPresent(environment_));
    EXPECT_EQ(offeredChange(associationPresent(environment_)), AssociationChange::Remove);

    reports = 0;
    EXPECT_EQ(run(request(AssociationChange::Remove), &reports), 1);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(associationPresent(environment_));

    // Removing what is already gone is what the user asked for.
    reports = 0;
    // A third run, after the entry is gone, still reports success (1).
    EXPECT_EQ(run(request(AssociationChange::Remove), &reports), 1);
}

TEST_F(AssociationHelperTest, AFailingOrMissingHelperReportsFailure) {
    // The applications folder cannot be made: a file stands in its place.
    QDir().mkpath(home_.filePath(QStringLiteral("data")));
    QFile blocker(home_.filePath(QStringLiteral("data/applications")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int reports = 0;
    EXPECT_EQ(run(request(AssociationChange::Add), &reports), 0);
    EXPECT_EQ(reports, 1);

    AssociationRequest missing = request(AssociationChange::Add);
    // A path with no file behind it must also give one failure report, not none.
    missing.helperPath = home_.filePath(QStringLiteral("no-such-helper"));
    reports = 0;
    EXPECT_EQ(run(missing, &reports), 0);
    EXPECT_EQ(reports, 1);
}

TEST_F(AssociationHelperTest, AHungHelperIsEndedAtTheTimeLimit) {
    // A stand-in for a helper that never ends (the real one cannot be made to hang).
    const QString hung = home_.filePath(QStringLiteral("hung-helper"));
    QFile script(hung);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script turns into a 60 s sleep, so only the 300 ms limit can end it in time.
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    // Owner read, write and execute, so the script can be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    AssociationRequest r = request(AssociationChange::Add);
    r.helperPath = hung;
    r.timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    int reports = 0;
    EXPECT_EQ(run(r, &reports), 0);
    EXPECT_EQ(reports, 1);
    // Under 5 s shows that the 300 ms limit ended the helper, not the 60 s sleep.
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
} // namespace ombrel
