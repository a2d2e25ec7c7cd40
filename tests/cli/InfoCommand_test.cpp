/*
 * Runs ombrel-cli info as a child process on prepared files and checks its text and JSON output,
 * its exit codes and what it writes to standard error. The suite makes four files once: an AVI
 * with one MP3 and one PCM audio stream, a silent AVI, a RIFF file that is not an AVI, and an AVI
 * built byte by byte whose header lists three audio streams. runCli gathers what each run printed,
 * and the tests compare lines, columns and JSON fields.
 */
#include "source/AviBuilder.h"
#include "source/TestClips.h"
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

using namespace ombrel::test;

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs info under a fixed locale, from workingFolder when one is given, and waits up to 60
// seconds. A timeout or crash is recorded and leaves exitCode at -1 with both outputs empty.
CliRun runCli(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    cli.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        cli.setWorkingDirectory(workingFolder);
    }
    cli.start(QStringLiteral(OMBREL_PROGRAM_DIR "/ombrel-cli"), QStringList{"info"} + arguments);
    CliRun run;
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "ombrel-cli did not end normally";
        return run;
    }
    run.exitCode = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

class InfoCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips = new ClipFolder;
        // Maps three inputs into one AVI: Xvid video, a 44.1 kHz track encoded as MP3 at 128 kb/s,
        // and a 48 kHz track kept as 16-bit PCM.
        withAudio = clips->generate("two audio.avi",
                                    testPicture() + sineTone(2, 44100) + sineTone(2, 48000, 880) +
                                        QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:v",
                                                    "libxvid", "-c:a:0", "libmp3lame", "-b:a:0",
                                                    "128k", "-c:a:1", "pcm_s16le"});
        silent = clips->generate("silent.avi", testPicture(3) + QStringList{"-c:v", "mpeg4"});
        notAvi = clips->path("notes.avi");
        // Twelve bytes forming a RIFF header of WAVE form, so the file is RIFF but not AVI.
        writeFile(notAvi, ByteVector{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
        threeAudio = clips->path("three.avi");
        // Written directly instead of encoded, with three audio entries in its header, to reach
        // the refusal of more than two audio streams.
        writeFile(threeAudio, aviFile({headerList({}, "XVID", {{}, {}, {}})}, 4000));
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }

    static ClipFolder* clips;
    static QString withAudio, silent, notAvi, threeAudio;
};

ClipFolder* InfoCommand::clips = nullptr;
QString InfoCommand::withAudio, InfoCommand::silent, InfoCommand::notAvi, InfoCommand::threeAudio;

TEST_F(InfoCommand, PrintsTheDataPanelOfEachFileWithAlignedValues) {
    ASSERT_FALSE(withAudio.isEmpty() || silent.isEmpty());
    const CliRun run = runCli({withAudio, silent});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Files are printed as blocks, one per accepted file, separated by a single blank line.
    const QStringList blocks = run.out.split("\n\n");
    ASSERT_EQ(blocks.size(), 2) << run.out.toStdString();

    const QStringList first = blocks[0].split('\n');
    ASSERT_GE(first.size(), 20) << blocks[0].toStdString();
    EXPECT_EQ(first[0], withAudio);
    EXPECT_TRUE(first.contains("  Title:            two audio"));
    EXPECT_TRUE(first.contains("  Time:             00:00:02"));
    EXPECT_TRUE(first.contains("  Fps:              25.000"));
    EXPECT_TRUE(first.contains("  Resolution:       160 x 120"));
    EXPECT_TRUE(first.contains("  MPEG-4 codec:     XviD"));
    EXPECT_TRUE(first.contains("  1st audio"));
    EXPECT_TRUE(first.contains("    Bitrate:        128 kb/s"));
    EXPECT_TRUE(first.contains("  2nd audio"));
    EXPECT_TRUE(first.contains("    Type:           wav"));
    EXPECT_TRUE(first.contains("    Sample rate:    48000 Hz"));
    EXPECT_TRUE(first.contains("  Audio conversion: not available")); // the second is PCM
    // Every value starts in the same column.
    const QRegularExpression fieldLine("^ +[A-Za-z0-9 -]+: +(\\S.*)$");
    // mid(1) skips the block's first line, which is the path.
    for (const QString& line : first.mid(1)) {
        const auto match = fieldLine.match(line);
        if (match.hasMatch()) {
            EXPECT_EQ(match.capturedStart(1), 20) << line.toStdString();
        }
    }

    const QString& second = blocks[1];
    // The silent clip shows the absence of audio and, with it, no conversion. Its block comes
    // last, so it ends on a single newline.
    EXPECT_TRUE(second.startsWith(silent + "\n"));
    EXPECT_TRUE(second.contains("\n  Time:             00:00:03\n"));
    EXPECT_TRUE(second.contains("\n  No audio stream\n"));
    EXPECT_TRUE(second.endsWith("  Audio conversion: not available\n"));
}

TEST_F(InfoCommand, ReportsRefusedFilesOnStandardErrorAndExitsWithOne) {
    // A refused file does not stop the others. The accepted file is still printed first on
    // standard output, and any refusal makes the exit code 1.
    const CliRun run = runCli({notAvi, withAudio, threeAudio});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith(withAudio + "\n"));
    // Each refusal is one line on standard error: program name, path, then the message. The first
    // message carries detail in parentheses.
    const QStringList errors = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 2) << run.err.toStdString();
    EXPECT_TRUE(errors[0].startsWith("ombrel-cli: " + notAvi + ": It is not a valid AVI file! ("))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith("ombrel-cli: " + threeAudio +
                                     ": Files with more than two audio streams are not supported."))
        << errors[1].toStdString();
}

TEST_F(InfoCommand, PrintsTheSameAsJsonForScripts) {
    // With --json, refusals go into the JSON array instead of standard error, and the exit code is
    // still 1.
    const CliRun run = runCli({"--json", withAudio, notAvi});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonArray results = document.array();
    ASSERT_EQ(results.size(), 2);

    const QJsonObject read = results[0].toObject();
    EXPECT_EQ(read["file"].toString(), withAudio);
    EXPECT_TRUE(read["accepted"].toBool());
    const QJsonObject panel = read["panel"].toObject();
    EXPECT_EQ(panel["title"].toString(), "two audio");
    EXPECT_EQ(panel["fps"].toString(), "25.000");
    EXPECT_EQ(panel["codec"].toString(), "XviD");
    EXPECT_FALSE(panel["audioConversion"].toBool());
    const QJsonArray audio = panel["audio"].toArray();
    ASSERT_EQ(audio.size(), 2);
    EXPECT_EQ(audio[0].toObject()["type"].toString(), "mp3");
    // The PCM bitrate comes from its byte rate: 48000 samples x 2 bytes = 96000 bytes a second,
    // and 96000 x 8 / 1024 = 750, so kb here means 1024 bits.
    EXPECT_EQ(audio[1].toObject()["bitrate"].toString(), "750 kb/s"); // 48 kHz 16-bit mono
    const QJsonObject properties = read["properties"].toObject();
    EXPECT_EQ(properties["width"].toInt(), 160);
    EXPECT_EQ(properties["fileSize"].toInteger(), QFileInfo(withAudio).size());
    EXPECT_EQ(properties["audio"].toArray()[1].toObject()["averageBytesPerSecond"].toInt(), 96000);

    const QJsonObject refused = results[1].toObject();
    EXPECT_FALSE(refused["accepted"].toBool());
    const QJsonObject refusal = refused["refusal"].toObject();
    EXPECT_EQ(refusal["box"].toString(), "error");
    // The refusal text keeps its trailing spaces as stored.
    EXPECT_EQ(refusal["text"].toString(), "It is not a valid AVI file!        ");
    EXPECT_FALSE(refusal["detail"].toString().isEmpty());
}

TEST_F(InfoCommand, TreatsWrongUseAsAUsageError) {
    // Each case holds a label for failure output, the arguments, and the start the error must
    // have. Every case must exit with 2 and print nothing on standard output.
    const struct {
        const char* use;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"no file", {}, "ombrel-cli: info: no file given\n"},
        {"only options", {"--json"}, "ombrel-cli: info: no file given\n"},
        {"an unknown option",
         {"--verbose", "x.avi"},
         "ombrel-cli: info: unknown option '--verbose'\n"},
        {"an unknown short option", {"-x"}, "ombrel-cli: info: unknown option '-x'\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.use;
        EXPECT_TRUE(run.out.isEmpty()) << c.use;
        EXPECT_TRUE(run.err.startsWith(c.message)) << c.use << ": " << run.err.toStdString();
    }
}

TEST_F(InfoCommand, AnswersHelpAndVersionAndTakesArgumentsAfterDoubleDashAsFiles) {
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: ombrel-cli info [--json] [--] FILE...\n"));

    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version is the program name followed by four dot-separated numbers on one line.
    EXPECT_TRUE(QRegularExpression("^ombrel-cli \\d+\\.\\d+\\.\\d+\\.\\d+\\n$")
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();

    // A file named like an option.
    ASSERT_TRUE(QFile::copy(silent, clips->path("--json")));
    // The copy is named "--json" and given as a relative name from the clip folder. After -- it is
    // read as a file rather than the JSON option, and its title is that name, as "two audio" was
    // taken from its file name.
    const CliRun dashed = runCli({"--", "--json"}, clips->path(""));
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err.toStdString();
    EXPECT_TRUE(dashed.out.startsWith("--json\n  Title:            --json\n"))
        << dashed.out.toStdString();
}

} // namespace
} // namespace ombrel
