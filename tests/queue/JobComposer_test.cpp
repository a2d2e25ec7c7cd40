/*
 * Drives JobComposer::addJob against a real JobQueue in a temporary folder, with ScriptedMessages
 * answering each question from a prepared list and recording what was asked. The fixture builds
 * one valid request for a 1500 MB AVI with a 751 MB target, and each test bends it to reach one
 * rule. The rules cover the order of questions, the size, audio and aspect checks, limits on paths
 * and logos, the exact job file, the subtitle copy in the output's working folder, and cleanup
 * after a failed copy or write. A successful addition writes Jobs/<name>.job, adds a waiting row,
 * and may show the queue page or reset the window.
 */
#include "jobs/BitmapFiles.h"
#include "jobs/JobFile.h"
#include "jobs/QtPrinting.h"
#include "queue/JobComposer.h"
#include "queue/JobQueue.h"
#include "subtitles/SubtitleText.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Bytes per megabyte: source sizes are given in bytes, while targets are entered as text in
// megabytes.
constexpr quint64 MB = 1048576;

// Message texts are compared exactly, CRLF breaks included; the step numbers in these names match
// the labels in the size table below.
const QString step5Text = "The target AVI size you have set is smaller than audio size!\r\n"
                          "Please, choose bigger AVI desired size.";
const QString step6Text =
    "You have chosen the new AVI size that is over 50% smaller than the source size.\r\nIt is "
    "recommended to choose a bigger size for your new AVI file.\r\nOtherwise you may end with a "
    "poor video quality.\r\nDo you want to continue?";
const QString step7Text = "You have chosen the new AVI size that is over 100% larger than the "
                          "source size.\r\nIt may be beyond XviD possibilities to create such a "
                          "large file!\r\nDo you want to continue?";
const QString bordersText =
    "Aspect ratio is lower than 1.333...\r\nDo you really want to add borders to your movie?";
const QString logoTooLargeText = "The size of your logo is larger than the size of your video "
                                 "frame!\r\nPlease, choose a different and smaller bitmap.";
const QString sameJobText = "You have already saved the job with this name.\r\nPlease, choose a "
                            "different name for your file and job.";

AudioStreamProperties audioStream(const QString& format, double sizeMB) {
    AudioStreamProperties audio;
    audio.formatWord = format;
    audio.sizeMB = sizeMB;
    return audio;
}

// Counts the two calls the composer makes on the window, so tests can check when the queue page
// appears and when settings are reset.
struct RecordingWindow : CompositionWindow {
    void showQueuePage() override { ++queuePageShown; }
    void resetSettings() override { ++resets; }
    int queuePageShown = 0;
    int resets = 0;
};

class Composition : public testing::Test {
protected:
    // Run by gtest before each test and run again by the table loops to restore the default
    // request; the "out" folder must exist because every output is placed there.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
        // Starting from an empty request clears anything an earlier case set, such as borders, a
        // resize or an audio conversion.
        request = CompositionRequest{};
        request.tools = {"/opt/VirtualDubMod/VirtualDubMod", "1.5.10.2", "1.3.7 final", "0.1.0.0"};
        request.source.path = dir.filePath("film.avi");
        request.source.fileSize = 1500 * MB;
        request.source.width = 640;
        request.source.height = 480;
        request.source.frameRate = 25;
        request.source.totalFrames = 2500;
        request.source.runningTime = 100;
        request.source.firstAudio = audioStream("mp3", 5);
        request.fps = "25.000";
        request.sourceEncoder = "XviD";
        request.outputPath = dir.filePath("out/film_new.avi");
        // 751 is just over half of 1500 and under twice it, so the default request passes both
        // size questions.
        request.targetSizeText = "751";
    }

    // Subtitles on, from a SubRip file of one line beside the source.
    void useSubRipSubtitles() {
        // Written as raw bytes with CRLF endings, so the copy's bytes can be compared with these
        // later.
        request.subtitlesEnabled = true;
        request.subtitlesFile = dir.filePath("film.srt");
        QFile srt(request.subtitlesFile);
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    }

    CompositionResult add(QList<MessageAnswer> answers = {}) {
        // Assignment keeps the same messages object the queue was constructed with, while starting
        // a fresh list of answers and an empty record of questions.
        messages = ScriptedMessages(std::move(answers));
        // A new composer on each call, but the queue and window are shared, so rows and window
        // counters carry over between calls within one test.
        JobComposer composer(messages, queue, NumberFormat::c(), &window);
        return composer.addJob(request);
    }

    // Texts only, in the order asked; captions, icons and buttons are checked separately where
    // they matter.
    QStringList askedTexts() const {
        QStringList texts;
        for (const Message& message : messages.asked()) {
            texts << message.text;
        }
        return texts;
    }

    QString jobsFolder() const { return dir.filePath("Jobs"); }
    QStringList jobFiles() const { return QDir(jobsFolder()).entryList(QDir::Files); }

    // Declaration order matters: dir and messages are initialised before queue, whose initialiser
    // uses both.
    QTemporaryDir dir;
    ScriptedMessages messages;
    JobQueue queue{messages, dir.filePath("Jobs")};
    RecordingWindow window;
    CompositionRequest request;
};

using Outcome = CompositionResult::Outcome;

TEST_F(Composition, AsksAndRefusesByTheSizesInOrder) {
    struct Case {
        const char* name;
        std::function<void(CompositionRequest&)> setUp;
        QStringList expectedTexts; // each question is answered No
        Outcome outcome;
    };
    const Case cases[] = {
        {"700 of 1,500 MB asks (700 <= 750)",
         [](CompositionRequest& r) { r.targetSizeText = "700"; },
         {step6Text},
         Outcome::Refused},
        {"751 of 1,500 MB goes on", [](CompositionRequest&) {}, {}, Outcome::Added},
        {"3000 of 1,500 MB asks",
         [](CompositionRequest& r) { r.targetSizeText = "3000"; },
         {step7Text},
         Outcome::Refused},
        {"2999 of 1,500 MB goes on",
         [](CompositionRequest& r) { r.targetSizeText = "2999"; },
         {},
         Outcome::Added},
        {"audio of 60 MB at 60 is refused",
         [](CompositionRequest& r) {
             // 60 MB of sound against a 60 MB target leaves no room, which brings the step 5
             // refusal.
             r.source.firstAudio = audioStream("ac3", 60);
             r.targetSizeText = "60";
         },
         {step5Text},
         Outcome::Refused},
        {"audio of 60 MB at 60 with conversion passes steps 5 and 6",
         [](CompositionRequest& r) {
             r.source.firstAudio = audioStream("ac3", 60);
             r.targetSizeText = "60";
             // With both mode and bitrate set, the case expects neither the audio refusal nor the
             // half-size question.
             r.toolChoices.audioConversion = AudioConversionChoice::of({"ABR", "128"});
         },
         {},
         Outcome::Added},
        {"a conversion known by its mode alone leaves the audio counted",
         [](CompositionRequest& r) {
             r.source.firstAudio = audioStream("ac3", 60);
             r.targetSizeText = "60";
             // A mode alone does not count as a conversion, so the 60 MB of sound stays in the
             // sum.
             r.toolChoices.audioConversion.mode = "ABR";
         },
         {step5Text},
         Outcome::Refused},
        {"a conversion known by its bitrate alone passes the checks",
         [](CompositionRequest& r) {
             r.source.firstAudio = audioStream("ac3", 60);
             r.targetSizeText = "60";
             // A bitrate alone is enough to count as a conversion.
             r.toolChoices.audioConversion.bitrate = "128";
         },
         {},
         Outcome::Added},
        {"two streams of 30 MB at 50 are refused",
         [](CompositionRequest& r) {
             r.source.firstAudio = audioStream("mp3", 30);
             r.source.secondAudio = audioStream("mp3", 30);
             // A 90 MB source puts half at 45, so 50 raises no half-size question, while 30 + 30 =
             // 60 MB of sound exceeds 50.
             r.source.fileSize = 90 * MB;
             r.targetSizeText = "50";
         },
         {step5Text},
         Outcome::Refused},
        {"then one stream of 30 MB at 50 counts only that stream",
         [](CompositionRequest& r) {
             // One 30 MB stream fits inside 50.
             r.source.firstAudio = audioStream("mp3", 30);
             r.source.fileSize = 90 * MB;
             r.targetSizeText = "50";
         },
         {},
         Outcome::Added},
        {"no target size",
         [](CompositionRequest& r) { r.targetSizeText = "0"; },
         {"First you have to set the desired AVI size.   "},
         Outcome::Refused},
        {"an empty target size",
         [](CompositionRequest& r) { r.targetSizeText = ""; },
         {"First you have to set the desired AVI size.   "},
         Outcome::Refused},
        {"640 x 496 with borders asks",
         [](CompositionRequest& r) {
             // 640 / 496 ≈ 1.29 is below 1.333, so borders prompt; the next case's 640 / 480 is
             // exactly 1.333 and does not.
             r.source.height = 496;
             r.borders = true;
         },
         {bordersText},
         Outcome::Refused},
        {"640 x 480 with borders goes on",
         [](CompositionRequest& r) { r.borders = true; },
         {},
         Outcome::Added},
        {"borders judged on the resized frame",
         [](CompositionRequest& r) {
             r.borders = true;
             // The ratio is taken after the resize: 720 / 576 = 1.25.
             r.toolChoices.resize = ResizeSetting{720, 576};
         },
         {bordersText},
         Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the default request, so each case changes only what its own setUp touches.
        SetUp();
        c.setUp(request);
        // An output named after the current row count keeps an earlier added case from making this
        // one a duplicate output.
        request.outputPath = dir.filePath(QString("out/%1.avi").arg(queue.rowCount()));
        const int rowsBefore = queue.rowCount();
        const CompositionResult result = add();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(askedTexts(), c.expectedTexts);
        // A row and a job file exist only for an addition; a refusal adds neither.
        EXPECT_EQ(queue.rowCount(), rowsBefore + (c.outcome == Outcome::Added ? 1 : 0));
        EXPECT_EQ(QFile::exists(result.jobFile), c.outcome == Outcome::Added);
    }
}

TEST_F(Composition, QuestionsComeInOrderAndAnyNoChangesNothing) {
    // An existing output file makes the overwrite question the first one asked.
    QFile existing(request.outputPath);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    request.targetSizeText = "700";
    request.source.height = 496;
    request.borders = true;

    // Yes to overwrite, Yes to the half-size question, then No to borders: the last answer
    // refuses, and nothing has been written.
    EXPECT_EQ(add({MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::No}).outcome,
              Outcome::Refused);
    ASSERT_EQ(messages.asked().size(), 3);
    // This caption ends in "!", while the half-size question's caption does not.
    EXPECT_EQ(messages.asked()[0],
              Message({"Ombrel - Warning!",
                       "The file film_new.avi already exists!\r\nDo you really want to overwrite "
                       "this file?",
                       MessageIcon::Warning, MessageButtons::YesNo}));
    EXPECT_EQ(messages.asked()[1], Message({"Ombrel - Warning", step6Text, MessageIcon::Warning,
                                            MessageButtons::YesNo}));
    EXPECT_EQ(messages.asked()[2].text, bordersText);
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_TRUE(jobFiles().isEmpty());
    EXPECT_EQ(window.queuePageShown, 0);
    // Editing stays disabled while the queue is empty.
    EXPECT_FALSE(queue.buttonStates(/*jobRunning=*/false).editing);

    // A No to the first question ends the run there, before any size or border question.
    EXPECT_EQ(add({MessageAnswer::No}).outcome, Outcome::Refused);
    EXPECT_EQ(messages.asked().size(), 1) << "No to the overwrite question ends it";

    // Three Yes answers add the job under the output's base name, show the queue page once and
    // enable editing and start.
    EXPECT_EQ(add({MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes}).outcome,
              Outcome::Added);
    EXPECT_EQ(queue.rows(), QList<JobQueue::Row>({{"film_new", JobStatus::Waiting}}));
    EXPECT_EQ(queue.statusTextAt(0), "waiting...");
    EXPECT_EQ(window.queuePageShown, 1);
    EXPECT_TRUE(queue.buttonStates(/*jobRunning=*/false).editing);
    EXPECT_TRUE(queue.buttonStates(/*jobRunning=*/false).start);
    EXPECT_EQ(queue.jobsListing(), QStringList({"film_new.job"}));
}

TEST_F(Composition, RefusesTheSameOutputTwiceEvenAfterItsJobFinished) {
    ASSERT_EQ(add().outcome, Outcome::Added);
    // A finished job still holds its output name.
    queue.setJobStatus("film_new", JobStatus::Done);
    // Yes is scripted so that a refusal cannot come from a No answer; the only message is the
    // same-job notice.
    EXPECT_EQ(add({MessageAnswer::Yes}).outcome, Outcome::Refused);
    EXPECT_EQ(askedTexts(), QStringList({sameJobText}));
    EXPECT_EQ(queue.rowCount(), 1);
}

TEST_F(Composition, RefusesASourceThatIsNotAnAviWithoutWritingAnything) {
    request.source.path = dir.filePath("film.mkv");
    // Media properties are set, but the .mkv path is refused before anything is written, with one
    // notice and no job file.
    request.source.media = MediaProperties{};
    EXPECT_EQ(add().outcome, Outcome::Refused);
    EXPECT_EQ(askedTexts(),
              QStringList({"Ombrel can show this file, but it can queue jobs only from AVI files "
                           "yet."}));
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_TRUE(queue.jobsListing().isEmpty());
}

TEST_F(Composition, RefusesALogoAsWideAsTheFrame) {
    request.logoEnabled = true;
    request.logoBitmap = dir.filePath("logo.bmp");
    // A logo exactly as wide as the frame counts as too large.
    test::writeBitmap(request.logoBitmap, 640, 40);
    EXPECT_EQ(add().outcome, Outcome::Refused);
    EXPECT_EQ(askedTexts(), QStringList({logoTooLargeText}));

    // Cropped to 600 wide, a 600-pixel logo is still too large; 599 fits.
    request.toolChoices.crop = cropSetting(20, 0, 20, 0, 640, 480);
    // 20 + 20 pixels of crop leave 600; a 600-pixel logo is refused and a 599-pixel one is
    // accepted, so the logo must be strictly narrower than the cropped frame.
    test::writeBitmap(request.logoBitmap, 600, 40);
    EXPECT_EQ(add().outcome, Outcome::Refused);
    test::writeBitmap(request.logoBitmap, 599, 40);
    EXPECT_EQ(add().outcome, Outcome::Added);
}

TEST_F(Composition, WritesEveryChoiceIntoTheJobFile) {
    request.source.secondAudio = audioStream("ac3", 7);
    request.borders = true;
    request.logoEnabled = true;
    request.logoBitmap = dir.filePath("logo.bmp");
    test::writeBitmap(request.logoBitmap, 64, 32);
    ASSERT_NO_FATAL_FAILURE(useSubRipSubtitles());
    request.options = {true, true, true, true, false, true, 2};
    // Margins of 8 and 8 give crop_width 640 − 16 = 624, and the logo's 2, 4 and 6 show up as 50,
    // 100 and 150 frames at 25 fps.
    request.toolChoices = {cropSetting(8, 0, 8, 0, 640, 480), ResizeSetting{512, 384},
                           LogoSetting{10, 20, 2, 4, 100, 5, 6}, std::nullopt,
                           AudioConversionChoice::of({"VBR", "160"})};

    const CompositionResult result = add();
    ASSERT_EQ(result.outcome, Outcome::Added);
    EXPECT_EQ(result.jobFile, dir.filePath("Jobs/film_new.job"));
    // The working folder is the output path with "_Ombrel_temp" appended; the subtitle copy is
    // placed inside it as subtitles.srt.
    const QString temp = dir.filePath("out/film_new.avi_Ombrel_temp");
    const QStringList lines = readJobFileLines(result.jobFile);
    const QStringList expected{
        "[data]",
        "VDM_path=/opt/VirtualDubMod/VirtualDubMod",
        "VDM_version=1.5.10.2",
        "XviD_version=1.3.7 final",
        "AVS_version=0.1.0.0",
        "subtitles_omx=" + temp + "/subtitles.srt",
        "subtitles_home=" + request.subtitlesFile,
        "logo=logo(10,20,100,0,0,0,225,0,\"" + request.logoBitmap + "\",0,50,100,0,5,150,6)",
        "borders=TRUE",
        "source=" + request.source.path,
        "output=" + request.outputPath,
        "temp_dir=" + temp,
        "new_avi_size=751",
        "source_size=" + QString::number(1500 * MB),
        "source_encoder=XviD",
        "audio1=mp3",
        "audio2=ac3",
        "frames=2500",
        "source_width=640",
        "source_height=480",
        "new_width=512",
        "new_height=384",
        "crop_width=624",
        "crop_height=480",
        "crop_left=8",
        "crop_top=0",
        "crop_right=8",
        "crop_bottom=0",
        "fps=25.000",
        "time=100",
        "firstAudio=TRUE",
        "secondAudio=TRUE",
        "turbo=TRUE",
        "del_source=FALSE",
        "XviD_status=TRUE",
        "del_temp=TRUE",
        "disable_bvops=TRUE",
        "priority=Real Time",
        "convert_audio=TRUE",
        "mp3_enc_mode=VBR",
        "mp3_enc_bitrate=160",
        "edit_avs=TRUE",
    };
    // The whole list is compared, so key order is checked as well as the values.
    EXPECT_EQ(lines, expected);
    QFile copy(temp + "/subtitles.srt");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy's bytes match the source's, CRLFs included.
    EXPECT_EQ(copy.readAll(), "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
}

TEST_F(Composition, WritesAPlainJobWithTheWorkingFolderOfADriveRoot) {
    // At the filesystem root, the working folder is still the output path with the suffix
    // appended, "/film_new.avi_Ombrel_temp".
    request.outputPath = "/film_new.avi";
    request.source.firstAudio.reset();
    const CompositionResult result = add();
    ASSERT_EQ(result.outcome, Outcome::Added);
    const QStringList lines = readJobFileLines(result.jobFile);
    // 27 lines, 15 fewer than the 42 of the job with every choice made.
    EXPECT_EQ(lines.size(), 27);
    EXPECT_TRUE(lines.contains("temp_dir=/film_new.avi_Ombrel_temp"));
    EXPECT_TRUE(lines.contains("firstAudio=FALSE"));
    EXPECT_TRUE(lines.contains("priority=Idle"));
    EXPECT_TRUE(lines.contains("convert_audio=FALSE"));
    // Without subtitles, no working folder is created.
    EXPECT_FALSE(QFileInfo::exists("/film_new.avi_Ombrel_temp"));
}

TEST_F(Composition, StylesAnSsaOrAssCopyOnlyForTheExactExtensions) {
    // The trailing empty element gives the joined file a final CRLF.
    const QStringList ass{"[Script Info]",
                          "ScriptType: v4.00+",
                          "[V4+ Styles]",
                          "Format: Name, Fontname",
                          "Style: Default,Arial",
                          "[Events]",
                          "Format: Layer, Start, End, Style, Text",
                          "Dialogue: 0,0:00:01.00,0:00:02.00,Default,Hello",
                          ""};
    // The style line and the name that replaces Default; the resize supplies the PlayResX of 512.
    request.toolChoices.subtitleStyle = SubtitleStyleSetting{"Style: OMBRL,Tahoma", "Default"};
    request.toolChoices.resize = ResizeSetting{512, 384};
    request.subtitlesEnabled = true;
    for (const QString& extension : {QString(".ass"), QString(".ASS")}) {
        SCOPED_TRACE(extension.toStdString());
        request.subtitlesFile = dir.filePath("film" + extension);
        QFile file(request.subtitlesFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ass.join("\r\n").toUtf8());
        file.close();
        // A separate output per extension avoids the same-output refusal on the second pass.
        request.outputPath = dir.filePath("out/styled" + extension.mid(1) + ".avi");
        ASSERT_EQ(add().outcome, Outcome::Added);
        const QString copy = dir.filePath("out/styled" + extension.mid(1) +
                                          ".avi_Ombrel_temp/subtitles" + extension);
        const std::optional<QStringList> lines = readSubtitleLines(copy);
        ASSERT_TRUE(lines);
        // Only the exact lower-case .ass is restyled; the .ASS copy matches the original line for
        // line, apart from the final empty entry, which readSubtitleLines is expected to drop.
        if (extension == ".ass") {
            EXPECT_TRUE(lines->contains("Style: OMBRL,Tahoma"));
            EXPECT_TRUE(lines->contains("PlayResX: 512"));
            EXPECT_TRUE(lines->contains("Dialogue: 0,0:00:01.00,0:00:02.00,OMBRL,Hello"));
        } else {
            EXPECT_EQ(*lines, ass.mid(0, ass.size() - 1));
        }
    }
}

TEST_F(Composition, ACopyOrWriteErrorLeavesNoRowAndNothingHalfWritten) {
    ASSERT_NO_FATAL_FAILURE(useSubRipSubtitles());

    // A file stands where the working folder would be made.
    QFile blocker(dir.filePath("out/film_new.avi_Ombrel_temp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Failed, not Refused: an error caption, no row, start disabled, and no job file.
    EXPECT_EQ(add().outcome, Outcome::Failed);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].caption, "Ombrel - Error!");
    EXPECT_TRUE(messages.asked()[0].text.startsWith("Unable to copy the subtitle file:\r\n"));
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_FALSE(queue.buttonStates(/*jobRunning=*/false).start);
    EXPECT_TRUE(jobFiles().isEmpty());
    QFile::remove(blocker.fileName());

    // A file stands where the Jobs folder would be: the job file cannot be written.
    QTemporaryDir other;
    // A plain file at the Jobs path makes the job file impossible to write.
    QFile jobsBlocker(other.filePath("Jobs"));
    ASSERT_TRUE(jobsBlocker.open(QIODevice::WriteOnly));
    jobsBlocker.close();
    JobQueue blockedQueue(messages, other.filePath("Jobs"));
    // The script is reset before the composer is built; that composer has no window.
    messages = ScriptedMessages();
    JobComposer composer(messages, blockedQueue, NumberFormat::c());
    EXPECT_EQ(composer.addJob(request).outcome, Outcome::Failed);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked()[0].text.startsWith("Unable to write the job file:\r\n"));
    EXPECT_EQ(blockedQueue.rowCount(), 0);
    // The working folder created for the subtitle copy is removed again once the job file cannot
    // be written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/film_new.avi_Ombrel_temp")))
        << "the working folder made for the subtitle copy goes again";

    // Once the way is clear the same job is added: nothing was reserved.
    EXPECT_EQ(add().outcome, Outcome::Added);
}

TEST_F(Composition, TheSubtitleCopyReplacesAnOlderOneOnlyWhenItIsComplete) {
    ASSERT_NO_FATAL_FAILURE(useSubRipSubtitles());
    const QString temp = dir.filePath("out/film_new.avi_Ombrel_temp");
    const QString copy = temp + "/subtitles.srt";
    const QByteArray older = "1\r\n00:00:05,000 --> 00:00:06,000\r\nOlder\r\n";
    // The working folder exists beforehand, so only the copy inside it is at stake.
    ASSERT_TRUE(QDir().mkpath(temp));
    const auto writeOlderCopy = [&] {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(older);
        file.close();
        // The older copy is readable and writable by its owner, so replacing it does not depend on
        // changing permissions.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // The source cannot be read: the older copy stays as it was and nothing else is left.
    ASSERT_NO_FATAL_FAILURE(writeOlderCopy());
    const QString missing = dir.filePath("gone.srt");
    request.subtitlesFile = missing;
    EXPECT_EQ(add().outcome, Outcome::Failed);
    ASSERT_EQ(messages.asked().size(), 1);
    // The error names the unreadable source path followed by ": " and the reason.
    EXPECT_TRUE(messages.asked()[0].text.startsWith("Unable to copy the subtitle file:\r\n" +
                                                    missing + ": "))
        << messages.asked()[0].text.toStdString();
    EXPECT_EQ(contents(copy), older);
    // Hidden files are listed too, so a leftover dot-file from a partial copy would show here.
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"subtitles.srt"});

    // A readable source replaces it, bytes and permissions (writable by its owner), and leaves
    // nothing beside it.
    request.subtitlesFile = dir.filePath("film.srt");
    // The source is made readable by owner and group only, to see which bits the copy takes over.
    ASSERT_TRUE(QFile::setPermissions(request.subtitlesFile, QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_EQ(add().outcome, Outcome::Added);
    EXPECT_EQ(contents(copy), contents(request.subtitlesFile));
    // Masking to the nine read, write and execute bits leaves out the extra user flags that
    // QFileInfo::permissions also reports.
    const QFileDevice::Permissions modeBits =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
        QFile::ExeOther;
    // The copy keeps the source's read bits and gains write for its owner.
    EXPECT_EQ(QFileInfo(copy).permissions() & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"subtitles.srt"});
}

TEST_F(Composition, RefusesPathsThatAJobListOrScriptCannotCarry) {
    struct Case {
        const char* name;
        std::function<void(CompositionRequest&)> setUp;
    };
    // A double quote or a line break in any one of the four paths brings the same warning; each
    // case starts again from SetUp.
    const Case cases[] = {
        {"source", [this](CompositionRequest& r) { r.source.path = dir.filePath("a\"b.avi"); }},
        {"output", [this](CompositionRequest& r) { r.outputPath = dir.filePath("out/a\nb.avi"); }},
        {"subtitles",
         [this](CompositionRequest& r) {
             r.subtitlesEnabled = true;
             r.subtitlesFile = dir.filePath("x\".srt");
         }},
        {"logo",
         [this](CompositionRequest& r) {
             r.logoEnabled = true;
             r.logoBitmap = dir.filePath("x\r.bmp");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp(request);
        EXPECT_EQ(add().outcome, Outcome::Refused);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].caption, "Ombrel - Warning!");
        EXPECT_TRUE(messages.asked()[0].text.contains("double quote or a line break"));
        EXPECT_EQ(queue.rowCount(), 0);
    }
}

TEST_F(Composition, RefusesAnOutputThatIsTheSourceByAnotherPath) {
    QFile source(request.source.path);
    // The source file must exist, so that both other spellings resolve to a real file.
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // A link to the temporary folder itself, so linked/film.avi is the source under another path.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("linked")));
    const QString outputs[] = {dir.filePath("linked/film.avi"), dir.filePath("out/../film.avi")};
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        request.outputPath = output;
        // Yes is scripted, yet the only message is the same-name one, so this check comes before
        // the overwrite question even though the output exists.
        EXPECT_EQ(add({MessageAnswer::Yes}).outcome, Outcome::Refused);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].text, "Your source and target files have the same "
                                            "names.\r\nPlease, use a different name for your "
                                            "output!");
        EXPECT_EQ(queue.rowCount(), 0);
        EXPECT_TRUE(jobFiles().isEmpty());
    }
}

TEST_F(Composition, AsksTheWindowToResetOnlyOnceTheJobIsWrittenAndWhenAsked) {
    ASSERT_EQ(add().outcome, Outcome::Added);
    EXPECT_EQ(window.resets, 0);

    // The second job asks for a reset under a new output name, so it is not refused as a
    // duplicate.
    request.resetsSettings = true;
    request.outputPath = dir.filePath("out/second.avi");
    ASSERT_EQ(add().outcome, Outcome::Added);
    EXPECT_EQ(window.resets, 1);

    // A refused job leaves the window as it is.
    request.targetSizeText = "0";
    request.outputPath = dir.filePath("out/third.avi");
    EXPECT_EQ(add().outcome, Outcome::Refused);
    EXPECT_EQ(window.resets, 1);
}

TEST_F(Composition, NeedsVirtualDubModSourceAndOutput) {
    // canAdd looks at the request alone; without a VirtualDubMod path it is false, and addJob
    // refuses without asking or telling anything.
    EXPECT_TRUE(JobComposer::canAdd(request));
    request.tools.vdmPath.clear();
    EXPECT_FALSE(JobComposer::canAdd(request));
    EXPECT_EQ(add().outcome, Outcome::Refused);
    EXPECT_TRUE(messages.asked().isEmpty());
}

} // namespace
} // namespace ombrel
