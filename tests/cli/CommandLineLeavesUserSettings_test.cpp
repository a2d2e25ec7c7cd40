/*
 * Runs the real command-line program in an isolated user home and checks that it leaves the user's
 * stored state alone. Each test fills the current-user registry through storeWindowSettings,
 * snapshots the config and data folders with UserHome::files, and then runs the command through
 * UserHome::start. Afterwards it compares fresh snapshots with expectSameFiles and checks the
 * run's private folders. The encode test also inspects the output and its log to show the options
 * took effect. The interrupt test stops an encode with signals partway through.
 */
#include "UserHome.h"
#include "jobs/BitmapFiles.h"
#include "jobs/ToolSettings.h"
#include "registry/Registry.h"
#include "source/TestClips.h"
#include "tools/VirtualDubModSearch.h"
#include "tools/xvid/XvidConfiguration.h"

#include <QJsonArray>
#include <csignal>

namespace ombrel {
namespace {

using namespace ombrel::test;

// The settings the main window stored: the tool windows' groups, which an encode must neither take
// its choices from nor change, and the output folder, the codec's key, VirtualDubMod's preferences
// and the runner's path, which an encode's own steps and its job would change if they worked on
// them.
void storeWindowSettings(Registry& user) {
    ToolSettings tools(user);
    // These margins and sizes differ from the ones the options pass (8,0,8,0 and 288x160), so a
    // script line taken from the stored values would fail the log check.
    ASSERT_TRUE(tools.storeCropping(4, 2, 4, 2, 320, 240));
    ASSERT_TRUE(tools.storeResizing({256, 192}));
    ASSERT_TRUE(tools.storeLogo({12, 8, 1, 5, 200, 10, 10}));
    ASSERT_TRUE(tools.storeSubtitleStyle({"Style: OMBRL,Arial,20", "Default"}));
    ASSERT_TRUE(tools.storeAudioConversion({"ABR", "160"}));
    ASSERT_TRUE(user.writeString(ombrelSettingsKey, "Initial Save directory", "/films/done/"));
    ASSERT_TRUE(user.writeString(ombrelSettingsKey, vdmPathSetting,
                                 OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod"));
    // The codec's pass values use these same names, so the later folder comparison shows whether
    // the encode left its own mode, size or stats path behind.
    ASSERT_TRUE(user.writeDWord(kXvidRegistryKey, "mode", 1));
    ASSERT_TRUE(user.writeDWord(kXvidRegistryKey, "desired_size", 700000));
    ASSERT_TRUE(user.writeString(kXvidRegistryKey, "stats", "/films/film.avi_Ombrel_temp/1pass"));
    ASSERT_TRUE(user.writeBinary("Software\\Freeware\\VirtualDubMod", "VDubMod prefs",
                                 QByteArray(32, '\x01')));
}

TEST(CommandLineLeavesUserSettings,
     AnEncodeWithEveryOptionLeavesTheUsersSettingsAndJobsAsTheyWere) {
    UserHome home;
    ClipFolder clips;
    // --delete-source removes the clip: the run gets a copy of its own.
    const QString clip =
        clips.generate("clip.avi", noisyPicture(4, 25) + sineTone(4) +
                                       QStringList{"-c:v", "mpeg4", "-q:v", "3", "-c:a",
                                                   "libmp3lame", "-b:a", "128k"});
    ASSERT_FALSE(clip.isEmpty());
    {
        Registry user(RegistryRoot::CurrentUser);
        // Confirms that registry writes land in the test home's file before anything is stored in
        // it.
        ASSERT_EQ(user.filePath(), home.registryFile());
        storeWindowSettings(user);
    }
    // The main window's queue keeps a job of its own.
    ASSERT_TRUE(QDir().mkpath(home.jobsFolder()));
    QFile windowJob(home.jobsFolder() + "/holiday.job");
    ASSERT_TRUE(windowJob.open(QIODevice::WriteOnly));
    windowJob.write("[job]\r\noutput=/films/holiday_new.avi\r\n");
    windowJob.close();
    // The snapshots are taken after the window's job file is written, so that job is part of the
    // state that must survive.
    const QMap<QString, QByteArray> config = UserHome::files(home.configFolder());
    const QMap<QString, QByteArray> data = UserHome::files(home.dataFolder());

    const QString logo = home.path("logo.bmp");
    writeBitmap(logo, 32, 16);
    const QString subtitles = home.path("subs.srt");
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\r\n00:00:00,500 --> 00:00:02,000\r\nHello\r\n");
    srt.close();
    ASSERT_TRUE(QDir().mkpath(home.path("out")));
    const QString output = home.path("out/film.avi");

    // Every option of the command; only --shutdown is left out.
    const QList<QStringList> options{{"--size", "1"},
                                     {"--output", output},
                                     {"--crop", "8,0,8,0"},
                                     {"--resize", "288x160"},
                                     {"--borders"},
                                     {"--logo", logo},
                                     {"--subtitles", subtitles},
                                     {"--mp3", "CBR:96"},
                                     {"--priority", "Idle"},
                                     {"--turbo"},
                                     {"--no-bvops"},
                                     {"--delete-temp"},
                                     {"--delete-source"},
                                     {"--yes"}};
    QStringList arguments{"encode", clip};
    for (const QStringList& option : options) {
        arguments += option;
    }
    QProcess cli;
    home.start(cli, arguments);
    // Allows up to five minutes for the full two-pass encode.
    ASSERT_TRUE(cli.waitForFinished(300000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    ASSERT_EQ(cli.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("film: done")) << out.toStdString();

    // The job ran with every option.
    EXPECT_FALSE(QFileInfo::exists(clip));
    // --delete-temp must remove the working folder named after the output plus "_Ombrel_temp".
    EXPECT_FALSE(QFileInfo::exists(output + "_Ombrel_temp"));
    const QJsonArray streams = UserHome::probe(output).value("streams").toArray();
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].toObject().value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(streams[0].toObject().value("width").toInt(), 288);
    // The expected height is 216 although --resize asks for 160, so the encoded frame is taller
    // than the resized picture: 288x216.
    EXPECT_EQ(streams[0].toObject().value("height").toInt(), 216);
    EXPECT_EQ(streams[1].toObject().value("codec_name").toString(), "mp3");
    EXPECT_NEAR(double(QFileInfo(output).size()) / (1024 * 1024), 1.0, 0.05);
    // Its script holds the options' choices and none of the user's stored ones.
    QFile log(home.path("out/film_Ombrel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    for (const QString& line :
         {QString("Crop(8, 0, -8, -0)"), QString("LanczosResize(288,160)"),
          QString("logo(0,0,125,0,0,0,225,0,\"%1\",0,0,250,0,20,250,20)").arg(logo)}) {
        EXPECT_TRUE(logText.contains(line)) << line.toStdString();
    }

    // Nothing of the user's changed, and the run's own folder is gone.
    UserHome::expectSameFiles(UserHome::files(home.configFolder()), config);
    UserHome::expectSameFiles(UserHome::files(home.dataFolder()), data);
    // The private folders' base may remain, but it must be empty.
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

TEST(CommandLineLeavesUserSettings, InfoOnlyReads) {
    UserHome home;
    ClipFolder clips;
    const QString clip = clips.generate("clip.avi", testPicture(1) + QStringList{"-c:v", "mpeg4"});
    ASSERT_FALSE(clip.isEmpty());
    {
        Registry user(RegistryRoot::CurrentUser);
        storeWindowSettings(user);
    }
    ASSERT_TRUE(QDir().mkpath(home.jobsFolder()));
    const QMap<QString, QByteArray> config = UserHome::files(home.configFolder());
    const QMap<QString, QByteArray> data = UserHome::files(home.dataFolder());

    for (const QStringList& arguments :
         {QStringList{"info", clip}, QStringList{"info", "--json", clip}}) {
        QProcess cli;
        home.start(cli, arguments);
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    }
    UserHome::expectSameFiles(UserHome::files(home.configFolder()), config);
    UserHome::expectSameFiles(UserHome::files(home.dataFolder()), data);
    // A reading command must not create the private folders' base at all.
    EXPECT_FALSE(QFileInfo::exists(home.privateFoldersBase()));
}

// Ctrl+C stops the job and ends the run through the ordinary way out; a second one ends the run at
// once; SIGTERM is taken as Ctrl+C. Each way out removes the run's own folder.
TEST(CommandLineLeavesUserSettings, AnEncodeStoppedFromOutsideLeavesNoFolderOfItsOwnBehind) {
    ClipFolder clips;
    const QString clip =
        clips.generate("long.avi", testPicture(8, "320x240") + QStringList{"-c:v", "mpeg4"});
    ASSERT_FALSE(clip.isEmpty());
    // Three ways of stopping: one SIGINT, two SIGINTs in a row, and one SIGTERM, each run in a
    // fresh home.
    const QList<QList<int>> interruptions{{SIGINT}, {SIGINT, SIGINT}, {SIGTERM}};
    for (const QList<int>& sent : interruptions) {
        UserHome home;
        {
            Registry user(RegistryRoot::CurrentUser);
            storeWindowSettings(user);
        }
        const QMap<QString, QByteArray> config = UserHome::files(home.configFolder());
        QProcess cli;
        home.start(cli,
                   {"encode", clip, "--size", "1", "--output", home.path("stopped.avi"), "--yes"});
        QByteArray out;
        // Waits for the job's running line, so the signals reach an encode in progress whose
        // private folder exists.
        while (!out.contains("stopped: running...") && cli.waitForReadyRead(60000)) {
            out += cli.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("stopped: running...")) << out.toStdString();
        ASSERT_EQ(UserHome::entries(home.privateFoldersBase()).size(), 1);
        for (int signal : sent) {
            ::kill(pid_t(cli.processId()), signal);
        }
        ASSERT_TRUE(cli.waitForFinished(60000));
        // Every way of stopping, including the second SIGINT, is expected to be a normal exit with
        // code 1, not death by the signal.
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << sent.size();
        EXPECT_EQ(cli.exitCode(), 1) << sent.size();
        EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList()) << sent.size();
        UserHome::expectSameFiles(UserHome::files(home.configFolder()), config);
    }
}

} // namespace
} // namespace ombrel
