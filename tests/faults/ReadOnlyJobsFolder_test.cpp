/*
 * Checks that adding a job fails without leaving traces when the application data folder refuses
 * writes. Each case builds a composition request on a four-byte film, with or without a subtitles
 * file, under a temporary root. It then hands the request to a JobComposer whose JobQueue keeps
 * its job files inside the read-only folder. The outcome must be Failed, the last message must
 * name the job file, the queue must stay empty and the films folder must be unchanged.
 */
#include "faults/FaultBench.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"

namespace ombrel::faults {
namespace {

// The main window keeps its job files in the application data folder. When nothing can be written
// there, adding a job is refused with the reason, the queue gets no row, and nothing is left
// beside the film: not the working folder made for the subtitles' copy, not the copy.
struct JobToAdd {
    const char* name;
    bool subtitles;
};

void PrintTo(const JobToAdd& job, std::ostream* out) {
    *out << job.name;
}

class ReadOnlyJobsFolder : public ::testing::TestWithParam<JobToAdd> {
protected:
    QString films() const { return root.filePath(QStringLiteral("films")); }

    QTemporaryDir root;
};

const JobToAdd jobsToAdd[] = {{"PlainJob", false}, {"JobWithSubtitles", true}};

TEST_P(ReadOnlyJobsFolder, RefusesTheJobAndLeavesNothing) {
    ASSERT_TRUE(QDir().mkpath(films()));
    const QString data = root.filePath(QStringLiteral("data/Ombrel"));
    // Held until the test ends, so the folder stays unwritable through every check; its destructor
    // gives the write right back or unmounts before root's removal.
    ReadOnlyFolder folder(data);
    ASSERT_TRUE(folder.refusesWrites());

    CompositionRequest request;
    request.tools = {QStringLiteral("/opt/VirtualDubMod/VirtualDubMod"), QStringLiteral("1.5.10.2"),
                     QStringLiteral("1.3.7 final"), QStringLiteral("0.1.0.0")};
    request.source.path = films() + QStringLiteral("/film.avi");
    request.source.fileSize = 100 * 1048576;
    request.source.width = 640;
    request.source.height = 480;
    request.source.frameRate = 25;
    request.source.totalFrames = 2500;
    request.source.runningTime = 100;
    request.fps = QStringLiteral("25.000");
    request.sourceEncoder = QStringLiteral("XviD");
    request.outputPath = films() + QStringLiteral("/film_new.avi");
    request.targetSizeText = QStringLiteral("60");
    QFile source(request.source.path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("RIFF");
    source.close();
    if (GetParam().subtitles) {
        request.subtitlesEnabled = true;
        request.subtitlesFile = films() + QStringLiteral("/film.srt");
        QFile srt(request.subtitlesFile);
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    }
    // Taken after the film and subtitles are written, so only what the composer adds, changes or
    // deletes shows as a difference.
    const QMap<QString, QByteArray> before = folderSnapshot(films());

    ScriptedMessages messages;
    // The jobs folder lies inside the read-only one, so writing the job file is the step that must
    // fail.
    JobQueue queue(messages, data + QStringLiteral("/Jobs"));
    JobComposer composer(messages, queue, NumberFormat::c());
    const CompositionResult result = composer.addJob(request);

    EXPECT_EQ(result.outcome, CompositionResult::Outcome::Failed);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(
        messages.asked().last().text.startsWith(QStringLiteral("Unable to write the job file:")))
        << messages.asked().last().text.toStdString();
    EXPECT_EQ(queue.jobCount(), 0);
    // Digests and folder entries are compared, so a leftover working folder or subtitles copy
    // fails this.
    EXPECT_EQ(folderSnapshot(films()), before);
}

INSTANTIATE_TEST_SUITE_P(, ReadOnlyJobsFolder, ::testing::ValuesIn(jobsToAdd),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::faults
