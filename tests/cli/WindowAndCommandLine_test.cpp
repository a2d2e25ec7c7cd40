/*
 * Runs one job through the same classes the main window uses and another through an ombrel-cli
 * process at the same moment, under one test user, then checks that the jobs overlapped, that each
 * output is what its own job asked for, and that the user's settings and Jobs folder hold only the
 * window's job. WindowStandIn adds the job to the user's queue and starts a JobPipeline in this
 * process, while the loop in the test pumps events and reads the process's output. UserHome points
 * this process and the child at the same temporary folders.
 */
#include "UserHome.h"
#include "cli/TerminalMessages.h"
#include "jobs/BitmapFiles.h"
#include "jobs/OutputChoice.h"
#include "jobs/ToolSettings.h"
#include "pipeline/JobPipeline.h"
#include "platform/Folders.h"
#include "platform/NumberFormat.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "registry/Registry.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"
#include "source/TestClips.h"
#include "tools/ToolDetection.h"
#include "tools/VirtualDubModSearch.h"
#include "tools/xvid/XvidConfiguration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

namespace ombrel {
namespace {

using namespace ombrel::test;

// Built on the first call and kept for the whole process, so the event loops and timers used later
// have an application.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "cli-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// ended() takes a recorded notice as the sign that the pipeline has finished.
struct RecordedNotices : PipelineNotices {
    void showNotice(const QString& text) override { notices << text; }
    QStringList notices;
};

// What the main window does with a job, without its windows: the user's settings, the user's
// Jobs folder, its queue, "Add to queue" and "Start" on the same pipeline the window owns.
class WindowStandIn {
public:
    // "Add to queue" for `source` into `output`, with the window's crop.
    bool addJob(const QString& source, const QString& output, const QString& sizeMegabytes) {
        // Tools are detected afresh on each add; only a missing VirtualDubMod or a refused source
        // stops the job here.
        const ToolBox vdm = detectVirtualDubMod(settings_, VirtualDubModSearchFolders::system());
        const ToolBox xvid = detectXvidBox(messages_);
        const ToolBox avs = detectAviSynthBox(messages_);
        const SourceAnalysis analysis = analyseAvi(source);
        if (!vdm.found || !analysis.accepted()) {
            return false;
        }
        const SourceProperties& properties = analysis.properties();
        tools_.forgetSourceChoices();
        // Earlier choices are forgotten first; the two crops of 4 take 8 pixels off the 320 width,
        // giving the 312 that both the output and the stored cropping show.
        tools_.storeCropping(4, 0, 4, 0, int(properties.width), int(properties.height));
        if (!acceptOutputChoice(output, source, messages_, settings_)) {
            return false;
        }
        CompositionRequest request;
        request.tools = {vdm.path, vdm.version, xvid.version, avs.version};
        request.source = properties;
        request.source.path = source;
        request.fps = frameRateText(properties.frameRate, NumberFormat::system());
        request.sourceEncoder = properties.codecName;
        request.outputPath = output;
        request.targetSizeText = sizeMegabytes;
        request.toolChoices = tools_.choices();
        // Asks for the temporary folder to be removed, which the test checks at the end.
        request.options.deleteTemp = true;
        JobComposer composer(messages_, queue_, NumberFormat::system());
        // Any outcome other than Added counts as a failure.
        return composer.addJob(request).outcome == CompositionResult::Outcome::Added;
    }

    // "Start".
    void start() {
        // The pipeline is made on Start, not with the object, and holds pointers to members that
        // outlive it.
        JobPipeline::Host host;
        host.queue = &queue_;
        host.tools = &installed_;
        host.messages = &messages_;
        host.notices = &notices_;
        pipeline_ = std::make_unique<JobPipeline>(host, JobPipeline::Environment::system(),
                                                  VdmPreferences());
        const std::optional<int> row = queue_.rowToStart();
        ASSERT_TRUE(row.has_value());
        pipeline_->startJob(queue_.jobFileOf(*row));
    }

    bool ended() const {
        // Finished means a pipeline exists, nothing is running, and at least one notice was shown.
        return pipeline_ && !pipeline_->driver().anyRunning() && !notices_.notices.isEmpty();
    }
    QString status() const { return queue_.englishStatusAt(0); }
    QString messageText() const { return messageText_; }

private:
    // Order matters: the stream writes into the string, the messages use the stream, tools_ uses
    // settings_, and pipeline_, declared last, is destroyed first, before the members it points
    // to.
    QString messageText_;
    QTextStream messageStream_{&messageText_};
    cli::TerminalMessages messages_{messageStream_, true};
    Registry settings_{RegistryRoot::CurrentUser};
    ToolSettings tools_{settings_};
    // folders::jobsFolder() is read at construction, so the object must be built after UserHome
    // has set the data folder.
    JobQueue queue_{messages_, folders::jobsFolder()};
    InstalledTools installed_;
    RecordedNotices notices_;
    std::unique_ptr<JobPipeline> pipeline_;
};

// For example 1,100,000 bytes against 1 MB, 1,048,576 bytes, gives a ratio of about 1.049 and so 5
// percent.
qint64 sizeDifferencePercent(const QString& file, double megabytes) {
    return qRound64((double(QFileInfo(file).size()) / (megabytes * 1024 * 1024) - 1.0) * 100);
}

TEST(WindowAndCommandLine, RunAJobEachAtTheSameTimeWithoutTouchingTheOthersJobsOrSettings) {
    application();
    UserHome home;
    ClipFolder clips;
    const QStringList clipArguments{"-c:v", "mpeg4",      "-q:v", "3",
                                    "-c:a", "libmp3lame", "-b:a", "128k"};
    // 4 s at 25 fps gives the 100 frames checked later; the command line's clip, 4 s at 30 fps,
    // gives 120.
    const QString windowClip =
        clips.generate("holiday.avi", noisyPicture(4, 25) + sineTone(4) + clipArguments);
    const QString cliClip =
        clips.generate("party.avi", noisyPicture(4, 30) + sineTone(4) + clipArguments);
    ASSERT_FALSE(windowClip.isEmpty());
    ASSERT_FALSE(cliClip.isEmpty());
    ASSERT_TRUE(QDir().mkpath(home.path("window")));
    ASSERT_TRUE(QDir().mkpath(home.path("cli")));
    const QString windowOutput = home.path("window/holiday_new.avi");
    const QString cliOutput = home.path("cli/party_new.avi");
    const QString logo = home.path("logo.bmp");
    writeBitmap(logo, 32, 16);

    WindowStandIn window;
    // The job file lands in the user's Jobs folder, named after the output.
    ASSERT_TRUE(window.addJob(windowClip, windowOutput, "1")) << window.messageText().toStdString();
    const QStringList windowJobs = UserHome::entries(home.jobsFolder());
    ASSERT_EQ(windowJobs, QStringList{"holiday_new.job"});

    // Both start together: the command line first, as it takes longer to get its job going.
    QProcess cli;
    // --yes answers every question Yes; resize, logo and mp3 are choices the window's job does not
    // make, so any leak of them into the user's settings shows.
    home.start(cli, {"encode", cliClip, "--size", "1", "--output", cliOutput, "--resize", "288x176",
                     "--logo", logo, "--mp3", "CBR:96", "--delete-temp", "--yes"});
    ASSERT_TRUE(cli.waitForStarted());
    window.start();

    // The two jobs overlap when the command line's job was running before the window's ended.
    QString cliText;
    bool cliRunningWhenWindowEnded = false;
    bool windowEnded = false;
    QElapsedTimer timer;
    timer.start();
    // Pumps the event loop in 20 ms slices so the pipeline's events run, collecting the process's
    // output meanwhile, and gives up after five minutes.
    while ((!windowEnded || cli.state() != QProcess::NotRunning) && timer.elapsed() < 300000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        cliText += QString::fromUtf8(cli.readAllStandardOutput());
        if (!windowEnded && window.ended()) {
            windowEnded = true;
            cliRunningWhenWindowEnded = cliText.contains("party_new: running...");
        }
    }
    ASSERT_TRUE(windowEnded);
    ASSERT_EQ(cli.state(), QProcess::NotRunning);
    EXPECT_TRUE(cliRunningWhenWindowEnded) << cliText.toStdString();
    // The rest of standard output and standard error is kept for the failure messages.
    cliText += QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());

    // Both done, each output what its own job asked for.
    EXPECT_EQ(window.status(), "done") << window.messageText().toStdString();
    EXPECT_EQ(cli.exitCode(), 0) << cliText.toStdString();
    EXPECT_TRUE(cliText.contains("party_new: done")) << cliText.toStdString();
    const QJsonArray windowStreams = UserHome::probe(windowOutput).value("streams").toArray();
    const QJsonArray cliStreams = UserHome::probe(cliOutput).value("streams").toArray();
    ASSERT_EQ(windowStreams.size(), 2);
    ASSERT_EQ(cliStreams.size(), 2);
    // The window's output: cropped to 312 x 240, all 100 frames; the command line's: resized to
    // 288 x 176, all 120 frames; both Xvid video with mp3 sound.
    EXPECT_EQ(windowStreams[0].toObject().value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(windowStreams[0].toObject().value("width").toInt(), 312);
    EXPECT_EQ(windowStreams[0].toObject().value("height").toInt(), 240);
    EXPECT_EQ(windowStreams[0].toObject().value("nb_read_frames").toString(), "100");
    EXPECT_EQ(windowStreams[1].toObject().value("codec_name").toString(), "mp3");
    EXPECT_EQ(cliStreams[0].toObject().value("codec_tag_string").toString(), "XVID");
    EXPECT_EQ(cliStreams[0].toObject().value("width").toInt(), 288);
    EXPECT_EQ(cliStreams[0].toObject().value("height").toInt(), 176);
    EXPECT_EQ(cliStreams[0].toObject().value("nb_read_frames").toString(), "120");
    EXPECT_EQ(cliStreams[1].toObject().value("codec_name").toString(), "mp3");
    // Each output is within 5 percent of the 1 MB target.
    EXPECT_LE(std::abs(sizeDifferencePercent(windowOutput, 1)), 5);
    EXPECT_LE(std::abs(sizeDifferencePercent(cliOutput, 1)), 5);
    // Each job worked in its own folder only.
    EXPECT_FALSE(QFileInfo::exists(windowOutput + "_Ombrel_temp"));
    EXPECT_FALSE(QFileInfo::exists(cliOutput + "_Ombrel_temp"));
    // Each output folder holds only its video and its log.
    EXPECT_EQ(UserHome::entries(home.path("window")),
              (QStringList{"holiday_new.avi", "holiday_new_Ombrel.log"}));
    EXPECT_EQ(UserHome::entries(home.path("cli")),
              (QStringList{"party_new.avi", "party_new_Ombrel.log"}));

    // The user's settings hold what the window's job wrote and nothing of the command line's.
    Registry user(RegistryRoot::CurrentUser);
    ToolSettings tools(user);
    // The window's crop reached the user's settings; resizing, logo and audio conversion, given
    // only to the command line, did not.
    EXPECT_EQ(tools.cropping(), (CropSetting{4, 0, 4, 0, 312, 240}));
    EXPECT_EQ(tools.resizing(), std::nullopt);
    EXPECT_EQ(tools.logo(), std::nullopt);
    EXPECT_EQ(tools.audioConversion(), std::nullopt);
    EXPECT_EQ(user.readString(ombrelSettingsKey, "Initial Save directory", QString()),
              home.path("window") + '/');
    // The stats file named in the user's settings is inside the window's temporary folder.
    EXPECT_EQ(user.readString(kXvidRegistryKey, "stats", QString()),
              windowOutput + "_Ombrel_temp/1pass.stats");
    // The user's Jobs folder holds the window's job alone, and the command line left nothing.
    EXPECT_EQ(UserHome::entries(home.jobsFolder()), windowJobs);
    // The command line's private folder was removed when its run ended.
    EXPECT_EQ(UserHome::entries(home.privateFoldersBase()), QStringList());
}

} // namespace
} // namespace ombrel
