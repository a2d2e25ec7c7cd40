#include "JobPipelineFixture.h"

#include "registry/Registry.h"

#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

namespace ombrel::testing_pipeline {
namespace {

// A job with one MP3 stream kept as it is, read with DirectShowSource whatever is installed.
class JobPipelineStages : public JobPipelineTest {
protected:
    // Every test here starts from a job with an H264/AVC source encoder; analysisAndPasses expects
    // the DirectShowSource line the job writes for such a source.
    JobPipelineStages() { settings.source_encoder = QStringLiteral("H264/AVC"); }

    // Builds the log expected from the analysis up to the end of the second pass, which the
    // success test and others extend. messageLines formats each message followed by an empty line.
    // The analysis figures and the script text are raw lines, each followed by an empty QString.
    // The script reads the extracted video from the temporary folder.
    QStringList analysisAndPasses() const {
        return messageLines({QStringLiteral("Analysing video of source with audio stream...")}) +
               QStringList{QStringLiteral(" - video size: 24 bytes / 0.00 MB"),
                           QString(),
                           QStringLiteral(" - audio + overhead: 1048552 bytes / 1.00 MB"),
                           QString(),
                           QStringLiteral(" - XviD target size: 715776 Kbytes"),
                           QString()} +
               messageLines({QStringLiteral("Writing the following script:")}) +
               QStringList{QStringLiteral("DirectShowSource(\"") + inTemp("video.avi") +
                               QStringLiteral("\", fps=25.000, audio=false)"),
                           QString()} +
               messageLines({QStringLiteral("Running first pass..."),
                             QStringLiteral("First pass finished."),
                             QStringLiteral("First pass duration was: 0 hr 0 min. 0 sec."),
                             QStringLiteral("Running second pass..."),
                             QStringLiteral("Second pass finished."),
                             QStringLiteral("Second pass duration was: 0 hr 0 min. 0 sec.")});
    }
};

TEST_F(JobPipelineStages, AJobWithAudioRunsBothPassesMuxesAndEndsDone) {
    runJob();
    // Comparing from the analysis message on leaves the lines written before it unchecked.
    EXPECT_EQ(
        logFrom(QStringLiteral("Analysing video of source with audio stream...")),
        analysisAndPasses() +
            messageLines({QStringLiteral("Muxing streams..."), QStringLiteral("Muxing finished."),
                          QStringLiteral("New AVI file created successfully."),
                          QStringLiteral("New AVI file size: 0 Kbytes / 0.00 MB")}) +
            QStringList{totalWorkingTime()});
    // runs() lists the job lists the runner received, in order: two extractions, two passes and
    // the muxing.
    EXPECT_EQ(runs(), (QStringList{"demux_video.jobs", "demux_audio.jobs", "1pass.jobs",
                                   "2pass.jobs", "mux.jobs"}));
    // The row changes status only twice, to running and then to done.
    EXPECT_EQ(program.statusChanges, (QStringList{"film_new=running...", "film_new=done"}));

    // The second pass aims at the target size; both passes carry the codec's state.
    const Registry codec(RegistryRoot::CurrentUser);
    const QString key = QStringLiteral("Software\\GNU\\XviD");
    // The desired size equals the " - XviD target size" figure that the analysis logged.
    EXPECT_EQ(codec.readDWord(key, QStringLiteral("mode")), 2u);
    EXPECT_EQ(codec.readDWord(key, QStringLiteral("desired_size")), 715776u);
    // The statistics file lives in the job's temporary folder, so both passes use the same file.
    EXPECT_EQ(codec.readString(key, QStringLiteral("stats")), inTemp("1pass.stats"));
    // Each pass's job list must carry the codec state in a SetCompData line, and that line must
    // not be the empty one.
    for (const char* list : {"1pass.jobs", "2pass.jobs"}) {
        const QStringList lines = readTextLines(inTemp(QLatin1String(list)));
        const auto compData = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("VirtualDub.video.SetCompData("));
        });
        // Streaming the list name tells which job list lacked the line; the ASSERT ends the test
        // there.
        ASSERT_NE(compData, lines.end()) << list;
        EXPECT_NE(*compData, QStringLiteral("VirtualDub.video.SetCompData(0,\"\");")) << list;
    }
    // One row: the summary and Start given back.
    EXPECT_EQ(program.notices,
              QStringList{QStringLiteral("    Ombrel finished all jobs!\n \nSummary:\n0 files "
                                         "failed\n0 files aborted\n1 file recompressed\n "
                                         "\nThanks for using Ombrel :)")});
    // After the queue ends, the buttons are back as they were before it started.
    EXPECT_EQ(buttons(), (QueueButtonStates{true, false, true}));
    // Read on the events: Stop while the job ran, up to its end; Start back when the queue ended.
    EXPECT_EQ(buttonsOnEvents.atJobStarted, (QList<QueueButtonStates>{{false, true, true}}));
    EXPECT_EQ(buttonsOnEvents.atJobEnded, (QList<QueueButtonStates>{{false, true, true}}));
    EXPECT_EQ(buttonsOnEvents.atQueueEnded, (QList<QueueButtonStates>{{true, false, true}}));
}

struct BranchCase {
    const char* name;
    std::function<void(JobSettings&)> setUp; // the job and the stand-ins' environment
    const char* firstLine;                   // the log from this message on...
    QStringList tail;                        // ...is this, message texts and "" for empty lines
    QStringList runs;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BranchCase& c, std::ostream* os) {
    *os << c.name;
}

// The log from the second pass on when that pass leaves no file.
const QStringList secondPassFailed = {"Running second pass...",
                                      "",
                                      "Second pass failed :( .",
                                      "",
                                      "Second pass duration was: 0 hr 0 min. 0 sec.",
                                      "",
                                      "EXCEPTION: Error during the second pass!",
                                      "Total working time: 0 hr 0 min. 0 sec."};

// Each case starts from the same fixture job as JobPipelineStages, which its setUp then changes.
class JobPipelineBranches : public JobPipelineStages,
                            public ::testing::WithParamInterface<BranchCase> {};

// Each way a stage fails ends the job "failed" through the completion step, with the lines
// of that failure and nothing the later stages would have written.
TEST_P(JobPipelineBranches, EndsTheJobWithTheStagesLines) {
    const BranchCase& c = GetParam();
    // This runs before runJob, so the changes shape the job that is run.
    c.setUp(settings);
    runJob();
    QStringList expected;
    for (const QString& text : c.tail) {
        // An empty text stands for an empty log line. Any other text is formatted by message(),
        // the same way the log writes it.
        expected << (text.isEmpty() ? QString() : message(text));
    }
    EXPECT_EQ(logFrom(QLatin1String(c.firstLine)), expected);
    EXPECT_EQ(runs(), c.runs);
    // Whatever stage fails, the row goes from running straight to failed.
    EXPECT_EQ(program.statusChanges, (QStringList{"film_new=running...", "film_new=failed"}));
    // A failed job still ends the queue with exactly one notice.
    EXPECT_EQ(program.notices.size(), 1);
}

// The last argument names each test after its case; gtest accepts only letters, digits and
// underscores in these names.
INSTANTIATE_TEST_SUITE_P(
    Stages, JobPipelineBranches,
    ::testing::Values(
        BranchCase{"FirstPassWithoutPicture",
                   [](JobSettings&) {
                       // The case name reads this as picture.avi being held back, and only in the
                       // run of 1pass.jobs.
                       qputenv("STANDIN_WITHHOLD", "picture.avi");
                       qputenv("STANDIN_WITHHOLD_WHEN", "1pass.jobs");
                   },
                   "Running first pass...",
                   {"Running first pass...", "", "First pass failed :( .", "",
                    "First pass duration was: 0 hr 0 min. 0 sec.", "",
                    "EXCEPTION: Error during the first pass!", "",
                    "Total working time: 0 hr 0 min. 0 sec."},
                   {"demux_video.jobs", "demux_audio.jobs", "1pass.jobs"}},
        // The first pass's picture must not pass for the second's.
        BranchCase{"SecondPassWithoutPicture",
                   [](JobSettings&) {
                       // The same file is held back, but only in the second pass, so the first
                       // pass succeeds and writes one.
                       qputenv("STANDIN_WITHHOLD", "picture.avi");
                       qputenv("STANDIN_WITHHOLD_WHEN", "2pass.jobs");
                   },
                   "Running second pass...",
                   secondPassFailed,
                   {"demux_video.jobs", "demux_audio.jobs", "1pass.jobs", "2pass.jobs"}},
        // Without audio the first pass is not judged; the second finds no output.
        BranchCase{"SecondPassFailingWithoutAudio",
                   [](JobSettings& job) {
                       // With no audio, no extraction runs, so the runs list holds only the two
                       // passes.
                       job.audio1.reset();
                       // With no STANDIN_WITHHOLD_WHEN, the file is held back in every run; the
                       // first pass still ends "finished" because its output is not checked
                       // without audio.
                       qputenv("STANDIN_WITHHOLD", "film_new.avi");
                   },
                   "Running first pass...",
                   {"Running first pass...", "", "First pass finished.", "",
                    "First pass duration was: 0 hr 0 min. 0 sec.", "", "Running second pass...", "",
                    "Second pass failed :( .", "", "Second pass duration was: 0 hr 0 min. 0 sec.",
                    "", "EXCEPTION: Error during the second pass!",
                    "Total working time: 0 hr 0 min. 0 sec."},
                   {"1pass.jobs", "2pass.jobs"}},
        // The first pass wrote the output; the second pass leaving none must not look done.
        BranchCase{"SecondPassFailingAfterTheFirstWroteTheOutput",
                   [](JobSettings& job) {
                       // Here the output is held back only during 2pass.jobs, so the first pass's
                       // file exists when the second pass is judged.
                       job.audio1.reset();
                       qputenv("STANDIN_WITHHOLD", "film_new.avi");
                       qputenv("STANDIN_WITHHOLD_WHEN", "2pass.jobs");
                   },
                   "Running second pass...",
                   secondPassFailed,
                   {"1pass.jobs", "2pass.jobs"}},
        BranchCase{"AudioFileNotFound",
                   [](JobSettings&) { qputenv("STANDIN_WITHHOLD", "audio0.mp3"); },
                   "Second pass finished.",
                   {"Second pass finished.", "", "Second pass duration was: 0 hr 0 min. 0 sec.", "",
                    "Audio file not found!", "", "Muxing failed :( .", "",
                    "EXCEPTION: Error during streams muxing!", "",
                    "Total working time: 0 hr 0 min. 0 sec."},
                   {"demux_video.jobs", "demux_audio.jobs", "1pass.jobs", "2pass.jobs"}},
        BranchCase{
            "MuxingWithoutOutput",
            [](JobSettings&) { qputenv("STANDIN_WITHHOLD", "film_new.avi"); },
            "Muxing streams...",
            {"Muxing streams...", "", "Muxing failed :( .", "",
             "EXCEPTION: Error during streams muxing!", "",
             "Total working time: 0 hr 0 min. 0 sec."},
            {"demux_video.jobs", "demux_audio.jobs", "1pass.jobs", "2pass.jobs", "mux.jobs"}},
        BranchCase{"TargetTooSmallForTheAudio",
                   [](JobSettings& job) { job.new_avi_size = QStringLiteral("0.5"); },
                   "The target size is too small for the audio: no room is left for the video.",
                   {"The target size is too small for the audio: no room is left for the video.",
                    "", "Operation failed due to an error.", "",
                    "Total working time: 0 hr 0 min. 0 sec."},
                   {"demux_video.jobs", "demux_audio.jobs"}},
        BranchCase{"ZeroTargetWithoutAudio",
                   [](JobSettings& job) {
                       // With no audio and a zero target, the refusal comes before anything runs,
                       // so the runs list is empty.
                       job.audio1.reset();
                       job.new_avi_size = QStringLiteral("0");
                   },
                   "The target size is too small: no room is left for the video.",
                   {"The target size is too small: no room is left for the video.", "",
                    "Operation failed due to an error.", "",
                    "Total working time: 0 hr 0 min. 0 sec."},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused target stops the job before the script is written and before the codec's registry
// values are set.
TEST_F(JobPipelineStages, AZeroTargetIsLoggedAndNeverReachesTheCodec) {
    settings.new_avi_size = QStringLiteral("0.5");
    runJob();
    const QStringList log = logLines();
    // The analysis logs 1.00 MB of audio and overhead, so a 0.5 MB target gives 512 − 1024 = −512
    // Kbytes.
    EXPECT_TRUE(log.contains(QStringLiteral(" - XviD target size: -512 Kbytes")));
    EXPECT_FALSE(QFile::exists(inTemp("script.avs")));
    EXPECT_FALSE(Registry(RegistryRoot::CurrentUser)
                     .valueExists(QStringLiteral("Software\\GNU\\XviD"), QStringLiteral("mode")));
}

TEST_F(JobPipelineStages, APathTheScriptCannotCarryFailsTheJobWithoutAScript) {
    // Without audio nothing is extracted, so the script is the first thing the job writes.
    settings.audio1.reset();
    const QString quoted = root.filePath(QStringLiteral("films/a \"quoted\" film.avi"));
    // The source is copied to a path whose name holds double quotes, which the script writer must
    // refuse.
    ASSERT_TRUE(QFile::copy(settings.source, quoted));
    settings.source = quoted;
    runJob();
    const QString refusal = QStringLiteral("Unable to write the AviSynth script. The video path "
                                           "holds a double quote or a line break, which an "
                                           "AviSynth script cannot carry: ") +
                            quoted;
    // The refusal message ends with the full path, followed by the generic failure line.
    EXPECT_EQ(logFrom(refusal),
              messageLines({refusal, QStringLiteral("Operation failed due to an error.")}) +
                  QStringList{totalWorkingTime()});
    EXPECT_FALSE(QFile::exists(inTemp("script.avs")));
    // No job list reaches the runner, because the refusal comes before the first pass.
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
}

// A job that asks to edit its script starts the first pass when the editor closes, and logs the
// script as the user left it.
TEST_F(JobPipelineStages, TheEditedScriptIsLoggedAndTheFirstPassStartsWhenTheEditorCloses) {
    // The fixture's editor stands in for the user. Its edit callback runs with the script's path
    // before the first pass starts.
    settings.edit_avs = true;
    int runsWhileEditing = -1;
    editor.edit = [&](const QString& path) {
        // Counts the runs at editing time; both extractions have already run and no pass has
        // started yet.
        runsWhileEditing = int(runs().size());
        // An ASSERT inside the lambda returns only from the lambda. Here it appends one line to
        // the script on disk.
        ASSERT_TRUE(writeTextFile(path, readTextLines(path) << QStringLiteral("Trim(0, 99)")));
    };
    runJob();
    EXPECT_EQ(editor.editedPaths, QStringList{inTemp("script.avs")});
    EXPECT_EQ(runsWhileEditing, 2);
    const QStringList log = logFrom(QStringLiteral("Writing the following script:"));
    ASSERT_GE(log.size(), 6);
    // From "Writing the following script:" on, index 0 is the message, 1 the empty line and 2 the
    // DirectShowSource line. So indexes 3–5 must be the appended Trim line, an empty line and the
    // first pass message.
    EXPECT_EQ(log.mid(3, 3), (QStringList{QStringLiteral("Trim(0, 99)"), QString(),
                                          message(QStringLiteral("Running first pass..."))}));
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("done"));
}

TEST_F(JobPipelineStages, AnOutputLeftByAnEarlierRunIsNotCountedAsDone) {
    // With del_source set, a job wrongly counted as done would delete the source, so the source's
    // survival shows the job was not counted done.
    settings.del_source = true;
    QFile stale(settings.output);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an output of an earlier run");
    stale.close();
    // Muxing writes nothing, so the only file at the output path is the stale one written above.
    qputenv("STANDIN_WITHHOLD", "film_new.avi");
    runJob();
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    // The source is kept, because the job failed despite an output file being present.
    EXPECT_TRUE(QFile::exists(settings.source));
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(message(QStringLiteral("Muxing failed :( ."))));
    EXPECT_FALSE(log.contains(message(QStringLiteral("New AVI file created successfully."))));
    EXPECT_FALSE(log.contains(message(QStringLiteral("Removing source file."))));
}

TEST_F(JobPipelineStages, ADoneJobDeletesItsTemporaryFilesAndSourceWhenAsked) {
    // Both clean-up options are on; the checks below expect the whole temporary folder gone and
    // the output kept.
    settings.del_temp = true;
    settings.del_source = true;
    runJob();
    EXPECT_EQ(logFrom(QStringLiteral("New AVI file created successfully.")),
              messageLines({QStringLiteral("New AVI file created successfully."),
                            QStringLiteral("New AVI file size: 0 Kbytes / 0.00 MB"),
                            QStringLiteral("Removing temporary files."),
                            QStringLiteral("Temporary files deleted."),
                            QStringLiteral("Removing source file."),
                            QStringLiteral("Source file deleted.")}) +
                  QStringList{totalWorkingTime()});
    // The temporary folder itself is removed, not just the files in it.
    EXPECT_FALSE(QFileInfo::exists(settings.temp_dir));
    EXPECT_FALSE(QFileInfo::exists(settings.source));
    EXPECT_TRUE(QFileInfo::exists(settings.output));
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("done"));
}

// Makes a file in the working folder impossible to delete: a read-only folder stops a user, the
// immutable attribute the superuser. Returns how to undo it, or nothing when neither works here.
std::function<void()> makeUndeletable(const QString& folder) {
    // The return value of mkpath is not checked; if the folder is missing, opening the file fails
    // and the helper returns an empty function.
    const QString locked = folder + QStringLiteral("/locked");
    QDir().mkpath(locked);
    QFile kept(locked + QStringLiteral("/kept"));
    if (!kept.open(QIODevice::WriteOnly)) {
        return {};
    }
    kept.close();
    // An owner without write permission on the folder cannot delete entries in it. The superuser
    // ignores permission bits, so that case needs the immutable attribute instead.
    if (::geteuid() != 0) {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        return [locked] {
            // The undo gives write permission back, so the folder can be emptied again.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
    }
    const QString file = kept.fileName();
    // QProcess::execute returns a negative value when chattr cannot be started and chattr's exit
    // code otherwise; any non-zero result means the file could not be locked.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0) {
        return {};
    }
    return [file] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file}); };
}

// The first pass fails because the picture is held back, so the job ends failed with a file it
// cannot delete in its temporary folder.
TEST_F(JobPipelineStages, AFailedJobKeepsItsSourceAndSaysWhenTemporaryFilesStay) {
    settings.del_temp = true;
    settings.del_source = true;
    qputenv("STANDIN_WITHHOLD", "picture.avi");
    ASSERT_TRUE(QDir().mkpath(settings.temp_dir));
    const std::function<void()> undo = makeUndeletable(settings.temp_dir);
    // An empty function means neither way of locking worked on this system, so the test is skipped
    // instead of failing.
    if (!undo) {
        GTEST_SKIP() << "no file can be made undeletable here";
    }
    runJob();
    // The lock is undone right after the job and before the checks, so the file can be removed
    // again whatever the checks find.
    undo();
    // After a failure, the removal is reported as incomplete, and no source removal lines follow,
    // since a failed job keeps its source.
    EXPECT_EQ(logFrom(QStringLiteral("EXCEPTION: Error during the first pass!")),
              messageLines({QStringLiteral("EXCEPTION: Error during the first pass!"),
                            QStringLiteral("Removing temporary files."),
                            QStringLiteral("Unable to delete all temporary files.")}) +
                  QStringList{totalWorkingTime()});
    EXPECT_TRUE(QFileInfo::exists(settings.source));
}

// The runner's error text belongs to the job whose pass showed it: the next job's failing pass
// does not repeat it.
TEST_F(JobPipelineStages, AnErrorTextOfAnEarlierJobIsNotRepeated) {
    // The earlier job runs first in the queue; the fixture's own job comes second and is the one
    // whose log logFrom reads.
    const JobSettings earlier = jobSettings(QStringLiteral("earlier"));
    addJob(earlier);
    addJob(settings);
    // The trigger is the earlier job's temporary folder name plus /1pass.jobs, so only the earlier
    // job's first pass prints the error text.
    qputenv("STANDIN_ERROR_WHEN",
            (QFileInfo(earlier.temp_dir).fileName() + QStringLiteral("/1pass.jobs")).toUtf8());
    qputenv("STANDIN_ERROR_TEXT", "an error of the earlier job");
    // With no WHEN variable, both jobs' first passes fail, so the later job reaches the same
    // EXCEPTION line.
    qputenv("STANDIN_WITHHOLD", "picture.avi");
    runQueueFrom(0);
    ASSERT_TRUE(readTextLines(logFileOf(earlier))
                    .contains(message(QStringLiteral("an error of the earlier job"))));
    // In the later job's log, the EXCEPTION line is followed directly by the working time, with no
    // error text carried over from the earlier job.
    EXPECT_EQ(logFrom(QStringLiteral("EXCEPTION: Error during the first pass!")),
              messageLines({QStringLiteral("EXCEPTION: Error during the first pass!")}) +
                  QStringList{totalWorkingTime()});
}

} // namespace
} // namespace ombrel::testing_pipeline
