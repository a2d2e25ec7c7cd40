#include "StageDriverFixture.h"

#include "platform/Folders.h"
#include "platform/OsDescription.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace ombrel::testing_pipeline {
namespace {

TEST_F(StageDriverTest, WithoutTheCodecOrTheFrameServerNothingStarts) {
    struct Case {
        bool xvid;
        bool avisynth;
        const char* warning;
    };
    const Case cases[] = {
        {false, true,
         "XviD codec was not found in your OS!\r\nOmbrel is unable to work without XviD.  "},
        {true, false,
         "AviSynth was not found in your OS!\r\nOmbrel is unable to work without AviSynth.  "},
    };
    // The job file is written once; every case in the loop starts the same job on the same driver.
    ASSERT_TRUE(writeJobFile(jobFile(), settings));
    driver().jobFile().setFileName(jobFile());
    for (const Case& c : cases) {
        host.xvid = c.xvid;
        host.avisynth = c.avisynth;
        // Each start must ask exactly one warning, so messages from the previous case are cleared
        // first.
        messages.clear();
        driver().start();
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked().first(),
                  (Message{QStringLiteral("Ombrel - Warning!"), QString::fromLatin1(c.warning),
                           MessageIcon::Warning, MessageButtons::Ok}));
    }
    EXPECT_TRUE(host.statuses.isEmpty());
    EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
    EXPECT_FALSE(QFile::exists(logFile()));
    EXPECT_FALSE(QFile::exists(settings.temp_dir));
    EXPECT_FALSE(QFile::exists(calls));
}

TEST_F(StageDriverTest, AJobWithoutAudioGoesStraightToTheScript) {
    settings.audio1.reset();
    // 5242880 bytes is exactly 5 MB, logged as "5.00 MB". A 4 MB target with no audio and nothing
    // to subtract gives 4 × 1024 = 4096 Kbytes.
    settings.source_size = 5242880;
    settings.new_avi_size = QStringLiteral("4");
    run();
    EXPECT_EQ(host.continued, 1);
    const QStringList log = driver().log().lines();
    EXPECT_EQ(host.logWhenContinued, log);
    // No step before the encoding wrote a message, and no program ran (no calls file). The
    // temporary folder exists, but no job list was written into it.
    EXPECT_TRUE(afterHeader(log).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral(" - Video size: 5242880 bytes / 5.00 MB")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - XviD target size: 4096 Kbytes")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Audio: no audio stream")));
    EXPECT_EQ(readAll(logFile()), textFileBytes(log));
    EXPECT_FALSE(QFile::exists(calls));
    EXPECT_TRUE(QFileInfo(settings.temp_dir).isDir());
    EXPECT_FALSE(QFile::exists(inTemp(QStringLiteral("demux_video.jobs"))));
    EXPECT_EQ(host.statuses, QStringList{"film_new=running..."});
}

TEST_F(StageDriverTest, ASourceDeletedAfterQueueingFailsTheJob) {
    ASSERT_TRUE(QFile::remove(settings.source));
    run();
    const QStringList log = driver().log().lines();
    EXPECT_EQ(log.first(), message(QStringLiteral("Getting informations...")));
    EXPECT_EQ(afterHeader(log),
              messageLines({"Source file not found. Probably you deleted or moved your file!"}));
    EXPECT_EQ(readAll(logFile()), textFileBytes(log));
    // A missing source counts as a failure, and the host's completion step still runs once.
    EXPECT_TRUE(driver().hasFailed(JobFailure::SourceMissing));
    EXPECT_EQ(host.completed, 1);
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
    EXPECT_FALSE(QFile::exists(calls));
}

TEST_F(StageDriverTest, APriorityOutsideTheFourWordsKeepsThePreviousOne) {
    struct Case {
        const char* priority;
        ProcessPriority processPriority;
        const char* nice; // none: depends on this machine's rights
    };
    using enum ProcessPriority;
    // The first job after the program's start runs at idle priority unless told otherwise.
    const Case cases[] = {{"Lowest", Idle, "19"},
                          {"Normal", Normal, "0"},
                          {"idle", Normal, "0"},
                          {"Idle", Idle, "19"},
                          {"High", High, nullptr},
                          {"", High, nullptr},
                          {"Real Time", RealTime, nullptr},
                          {"RealTime", RealTime, nullptr}};
    // Withholding video.avi makes each run fail right after VirtualDubMod's single call, so every
    // case leaves exactly one call line.
    qputenv("STANDIN_WITHHOLD", "video.avi");
    // The cases run in order on one driver, so a word outside the four shows the priority left by
    // the case before it: "idle" keeps Normal and the empty word keeps High.
    for (const Case& c : cases) {
        settings.priority = QString::fromLatin1(c.priority);
        // Removing the calls file leaves only this case's call in callLines().
        QFile::remove(calls);
        run();
        EXPECT_EQ(driver().processPriority(), c.processPriority) << c.priority;
        const QStringList runs = callLines();
        ASSERT_EQ(runs.size(), 1) << c.priority;
        // The nice value is checked only where lowering the priority needs no special rights.
        if (c.nice) {
            EXPECT_TRUE(runs.first().endsWith(QStringLiteral(" nice=") + QLatin1String(c.nice)))
                << c.priority << ": " << runs.first().toStdString();
        }
    }
}

TEST_F(StageDriverTest, RunningAJobTwiceRewritesItsLogAndStartsWithClearFlags) {
    qputenv("STANDIN_WITHHOLD", "video.avi");
    run();
    ASSERT_TRUE(driver().hasFailed(JobFailure::VideoExtract));
    const qsizetype firstRunLines = driver().log().lines().size();

    qunsetenv("STANDIN_WITHHOLD");
    // Moving the fixed clock by 3607 s turns 10:20:30 into 11:20:37, so the log's first line shows
    // which run wrote it.
    now = now.addSecs(3600 + 7);
    run();
    EXPECT_FALSE(driver().hasFailed(JobFailure::VideoExtract));
    const QStringList log = driver().log().lines();
    EXPECT_EQ(readAll(logFile()), textFileBytes(log));
    EXPECT_EQ(log.first(), QStringLiteral("**01.02.2024 11:20:37**  Getting informations..."));
    // The header line appears once, so the second run replaced the first run's log instead of
    // appending to it.
    EXPECT_EQ(log.count(QStringLiteral("**01.02.2024 11:20:37**  Getting informations...")), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Getting informations...")).size(), 1);
    EXPECT_EQ(afterHeader(log),
              messageLines({"Saving video stream...", "Video stream saved.",
                            "Demuxing audio stream...", "Audio demuxing finished."}));
    EXPECT_GT(log.size(), firstRunLines);
    // The host keeps every status across both runs, so the second run adds a third entry.
    EXPECT_EQ(host.statuses,
              (QStringList{"film_new=running...", "film_new=failed", "film_new=running..."}));
}

// The user's VirtualDubMod preferences with both preview panes on.
QByteArray usersPreferencesWithPreviewPanes() {
    QByteArray users = VdmPreferences::defaultPrefs();
    users[11] = 1;
    users[12] = 1;
    return users;
}

TEST_F(StageDriverTest, VirtualDubModStartsWithoutPreviewPanesAndTheUsersPreferencesComeBack) {
    restoreDelay = std::chrono::milliseconds(300);
    Registry registry(RegistryRoot::CurrentUser, registryFile);
    const QByteArray users = usersPreferencesWithPreviewPanes();
    ASSERT_TRUE(registry.writeBinary(VdmPreferences::key, VdmPreferences::prefsName, users));
    qputenv("STANDIN_REGISTRY", registryFile.toUtf8());
    run();
    // Two VirtualDubMod runs took place, and each left a copy of the preferences it saw, as .seen0
    // and .seen1.
    ASSERT_EQ(callLines().size(), 2);
    QByteArray duringTheRun = users;
    duringTheRun[11] = 0;
    duringTheRun[12] = 0;
    // Both runs saw the user's bytes with bytes 11 and 12 cleared.
    for (const char* seen : {".seen0", ".seen1"}) {
        EXPECT_EQ(Registry(RegistryRoot::CurrentUser, registryFile + QLatin1String(seen))
                      .readBinary(VdmPreferences::key, VdmPreferences::prefsName),
                  duringTheRun)
            << seen;
    }
    // After the job, the stored bytes equal the user's again.
    EXPECT_EQ(registry.readBinary(VdmPreferences::key, VdmPreferences::prefsName), users);
    // The focus was elsewhere: it is not taken.
    EXPECT_EQ(host.broughtToFront, 0);
}

// VirtualDubMod reads its preferences while it comes up: they come back 300 ms after its start,
// and the event loop runs all the while (the window keeps painting).
TEST_F(StageDriverTest, TheUsersPreferencesComeBackAfterTheRestoreDelayWithoutBlocking) {
    restoreDelay = std::chrono::milliseconds(300);
    Registry registry(RegistryRoot::CurrentUser, registryFile);
    const QByteArray users = usersPreferencesWithPreviewPanes();
    ASSERT_TRUE(registry.writeBinary(VdmPreferences::key, VdmPreferences::prefsName, users));
    const auto stored = [&] {
        return registry.readBinary(VdmPreferences::key, VdmPreferences::prefsName);
    };
    // Sleeping 1 s on demux_video.jobs keeps the video extraction running long enough for the
    // later isRunning check.
    qputenv("STANDIN_SLEEP", "1");
    qputenv("STANDIN_SLEEP_WHEN", "demux_video.jobs");
    ASSERT_TRUE(writeJobFile(jobFile(), settings));
    driver().jobFile().setFileName(jobFile());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer sinceStart;
    sinceStart.start();
    driver().start();
    // Right after start() the preferences are already replaced, yet no program runs and no message
    // is logged: the launch waits for the restore delay.
    EXPECT_NE(stored(), users);
    EXPECT_FALSE(driver().anyRunning());
    EXPECT_FALSE(
        driver().log().lines().contains(message(QStringLiteral("Saving video stream..."))));

    ASSERT_TRUE(waitFor([&] { return stored() == users; }));
    // The timer ticks every 10 ms, so at least 10 ticks over the 300 ms or more shows that the
    // event loop kept running during the wait.
    EXPECT_GE(sinceStart.elapsed(), 300);
    EXPECT_GE(ticks, 10);
    // The steps after the wait ran right after the preferences came back.
    EXPECT_TRUE(driver().isRunning(Stage::VideoExtract));
    EXPECT_EQ(afterHeader(driver().log().lines()), messageLines({"Saving video stream..."}));
    // The job is left to finish before the fixture is torn down.
    waitFor([&] { return host.continued > 0 || host.completed > 0; });
}

TEST_F(StageDriverTest, AVirtualDubModThatCannotStartFailsAtTheVideoTest) {
    settings.VDM_path = root.filePath(QStringLiteral("missing/VirtualDubMod"));
    run();
    const QStringList chain = afterHeader(driver().log().lines());
    // Three messages, each followed by its empty line, give six lines, so the messages sit at
    // indexes 0, 2 and 4.
    ASSERT_EQ(chain.size(), 6);
    EXPECT_EQ(chain.at(0), message(QStringLiteral("Saving video stream...")));
    EXPECT_TRUE(chain.at(2).startsWith(
        message(QStringLiteral("Unable to start ") + settings.VDM_path + QStringLiteral(": "))))
        << chain.at(2).toStdString();
    EXPECT_EQ(chain.at(4), message(QStringLiteral("Saving video stream failed :( .")));
    EXPECT_EQ(host.statuses, (QStringList{"film_new=running...", "film_new=failed"}));
}

TEST(StageDriverEnvironment, ThisMachinesFactsFillTheHeader) {
    const StageDriver::Environment environment = StageDriver::Environment::system();
    EXPECT_EQ(environment.programFolder, folders::programFolder());
    EXPECT_EQ(environment.osDescription, osDescription());
    EXPECT_FALSE(environment.osDescription.isEmpty());
    // The real environment pauses 500 ms after starting azid or lame, while the bench uses 0.
    EXPECT_EQ(environment.audioToolPause, std::chrono::milliseconds(500));
}

} // namespace
} // namespace ombrel::testing_pipeline
