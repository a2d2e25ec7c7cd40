#include "faults/FaultBench.h"

namespace ombrel::faults {
namespace {

// Where a fault comes: `when` is the end of an argument of the run it hits, inside the first
// job's working folder ({T}); `file`, the file whose appearance sets it off ({T} the working
// folder, {O} the output's folder, %p the program's process id).
struct ProgramFault {
    const char* name;
    const char* when;
    const char* action;
    const char* file;
    const char* argument;
    const char* line; // the first job's log has a message line that contains it
};

void PrintTo(const ProgramFault& fault, std::ostream* out) {
    *out << fault.name;
}

class ProgramFaults : public FaultBench, public ::testing::WithParamInterface<ProgramFault> {
protected:
    QString expand(const char* text) const {
        return QString::fromUtf8(text)
            .replace(QStringLiteral("{T}"), firstJob.temp_dir)
            .replace(QStringLiteral("{O}"), QFileInfo(firstJob.output).path());
    }
};

// A killed program or a full disk leaves a file half written: the job ends at once, whatever the
// stage, and the hidden file the runner was writing beside the output goes with it.
const ProgramFault programFaults[] = {
    {"RunnerKilledDuringVideoExtraction", "{T}/demux_video.jobs", "kill-writing",
     "{T}/.video.avi.partial-%p", "",
     "VirtualDubMod was killed by signal 9 (Killed) during the video extraction"},
    {"RunnerKilledDuringAudioExtraction", "{T}/demux_audio.jobs", "kill-writing",
     "{T}/.audio0.ac3.partial-%p", "",
     "VirtualDubMod was killed by signal 9 (Killed) during the audio extraction"},
    {"AzidKilled", "{T}/audio0.ac3", "kill-writing", "{T}/.audio0.wav.partial-%p", "",
     "azid was killed by signal 9 (Killed) during the ac3 preparation"},
    {"LameKilled", "{T}/sound0.mp3", "kill", "{T}/sound0.mp3", "",
     "lame was killed by signal 9 (Killed) during the audio conversion"},
    {"RunnerKilledDuringFirstPass", "{T}/1pass.jobs", "kill-writing", "{T}/.picture.avi.partial-%p",
     "", "VirtualDubMod was killed by signal 9 (Killed) during the first pass"},
    {"RunnerKilledDuringSecondPass", "{T}/2pass.jobs", "kill-writing",
     "{T}/.picture.avi.partial-%p", "",
     "VirtualDubMod was killed by signal 9 (Killed) during the second pass"},
    {"RunnerKilledDuringMuxing", "{T}/mux.jobs", "kill-writing", "{O}/.first_new.avi.partial-%p",
     "", "VirtualDubMod was killed by signal 9 (Killed) during the muxing"},
    {"DiskFullDuringVideoExtraction", "{T}/demux_video.jobs", "fsize", "", "32768",
     "VirtualDubMod was killed by signal 25 (File size limit exceeded) during the video "
     "extraction"},
    {"DiskFullDuringAudioExtraction", "{T}/demux_audio.jobs", "fsize", "", "32768",
     "VirtualDubMod was killed by signal 25 (File size limit exceeded) during the audio "
     "extraction"},
    // The first pass writes little: its frames are placeholders.
    {"DiskFullDuringFirstPass", "{T}/1pass.jobs", "fsize", "", "2048",
     "VirtualDubMod was killed by signal 25 (File size limit exceeded) during the first pass"},
    {"DiskFullDuringSecondPass", "{T}/2pass.jobs", "fsize", "", "32768",
     "VirtualDubMod was killed by signal 25 (File size limit exceeded) during the second pass"},
    {"DiskFullDuringMuxing", "{T}/mux.jobs", "fsize", "", "32768",
     "VirtualDubMod was killed by signal 25 (File size limit exceeded) during the muxing"},
    // The runner finishes its file in a folder that is gone: it cannot put the file in place,
    // says so in its error window, and the pass fails with the runner's own words.
    {"WorkingFolderRemovedDuringFirstPass", "{T}/1pass.jobs", "remove",
     "{T}/.picture.avi.partial-%p", "{T}", "First pass failed :( ."},
};

TEST_P(ProgramFaults, EndTheJobFailedAndTheQueueGoesOn) {
    const ProgramFault& fault = GetParam();
    injectFault(expand(fault.when), QString::fromUtf8(fault.action), expand(fault.file),
                expand(fault.argument));
    runQueue();

    const QStringList messages = expectFirstJobFailedSaying(fault.line);
    EXPECT_FALSE(messages.contains(QStringLiteral("New AVI file created successfully.")));
    expectQueueWentOnCleanly();
}

INSTANTIATE_TEST_SUITE_P(, ProgramFaults, ::testing::ValuesIn(programFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that is not there or may not run: the start fails, the log names the program and the
// reason, and the stage's missing file fails the job.
struct MissingProgram {
    const char* name;
    const char* tool;     // in the program folder
    bool keepFile;        // the file stays, without the right to run
    const char* line;     // a message line that contains it
    const char* stageEnd; // and the line the stage's file test writes
};

void PrintTo(const MissingProgram& missing, std::ostream* out) {
    *out << missing.name;
}

class MissingPrograms : public FaultBench, public ::testing::WithParamInterface<MissingProgram> {};

const MissingProgram missingPrograms[] = {
    {"RunnerMissing", "VirtualDubMod/VirtualDubMod", false, "Unable to start ",
     "Saving video stream failed :( ."},
    {"RunnerNotExecutable", "VirtualDubMod/VirtualDubMod", true, "Unable to start ",
     "Saving video stream failed :( ."},
    {"AzidMissing", "Azid/azid", false, "Unable to start ", "Audio file not found!"},
    {"LameNotExecutable", "Lame/lame", true, "Unable to start ", "Audio file not found!"},
};

TEST_P(MissingPrograms, FailTheJobAndTheQueueGoesOn) {
    const MissingProgram& missing = GetParam();
    const QString path = programFolder + u'/' + QString::fromUtf8(missing.tool);
    if (missing.keepFile) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    } else {
        ASSERT_TRUE(QFile::remove(path));
    }
    // The second job runs all the same: the runner of the program folder is its own.
    secondJob.VDM_path = QStringLiteral(OMBREL_PROGRAM_DIR "/VirtualDubMod/VirtualDubMod");
    runQueue();

    ASSERT_FALSE(program.rows.isEmpty());
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    const QStringList messages = firstJobMessages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& message) {
        return message.startsWith(QString::fromUtf8(missing.line)) && message.contains(path);
    })) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.contains(QString::fromUtf8(missing.stageEnd)))
        << messages.join(u'\n').toStdString();
    expectQueueWentOnCleanly();
}

INSTANTIATE_TEST_SUITE_P(, MissingPrograms, ::testing::ValuesIn(missingPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The output's folder refuses writing: not even the log can be written there, so the user is told
// by an error box, and nothing is left anywhere.
class OutputFolderFaults : public FaultBench {};

TEST_F(OutputFolderFaults, AnOutputFolderThatRefusesWritingFailsTheJob) {
    const QString locked = root.filePath(QStringLiteral("films/locked"));
    firstJob.output = locked + QStringLiteral("/first_new.avi");
    firstJob.temp_dir = firstJob.output + QStringLiteral("_Ombrel_temp");
    ReadOnlyFolder folder(locked);
    ASSERT_TRUE(folder.refusesWrites());
    runQueue();

    ASSERT_FALSE(program.rows.isEmpty());
    EXPECT_EQ(program.rows.at(0).status, QStringLiteral("failed"));
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(
        messages.asked().first().text.startsWith(QStringLiteral("Unable to write the job log:")))
        << messages.asked().first().text.toStdString();
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    expectQueueWentOnCleanly();
}

} // namespace
} // namespace ombrel::faults
