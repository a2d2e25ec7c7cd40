/*
 * Tests the VirtualDub job lists the pipeline writes: video and audio extraction, the mux that
 * joins the encoded picture with the audio, and the two encoding passes. Each builder returns its
 * list as lines; fileBytes writes them with writeJobList into a temporary file and reads the bytes
 * back, so the checks also cover the CRLF line ends and the text encoding. framed supplies the
 * fixed header and footer around one job's script, and the two macros supply the repeated video
 * and stream blocks, so every expected file can be spelled out in full. Paths are escaped inside
 * commands but kept as plain UTF-8 in the $input and $output comments.
 */
#include "pipeline/JobLists.h"

#include "jobs/JobFile.h"
#include "jobs/SampleJob.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ombrel {
namespace {

// Gives an empty array when the file cannot be opened, so a failed write shows up as a mismatch.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The job list as its file holds it.
QByteArray fileBytes(const QStringList& lines) {
    // The temporary directory is removed when the function returns, after the bytes have been
    // read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.jobs"));
    QString error;
    // Uses EXPECT_TRUE because a function that returns a value cannot use gtest's ASSERT macros;
    // the error text is shown if the write fails.
    EXPECT_TRUE(writeJobList(path, lines, &error)) << error.toStdString();
    return readAll(path);
}

JobListValues oneMp3Stream() {
    JobListValues job;
    job.source = QStringLiteral("/films/film.avi");
    job.workingFolder = QStringLiteral("/films/film_new.avi_Ombrel_temp");
    job.output = QStringLiteral("/films/film_new.avi");
    job.vdmVersion = QStringLiteral("1.5.10.2");
    job.frames = 143856;
    job.firstAudio = true;
    job.audio1 = QStringLiteral("mp3");
    return job;
}

// The frame of every list around the given script lines, "\r\n" already after each line.
QByteArray framed(const QByteArray& name, const QByteArray& input, const QByteArray& output,
                  const QByteArray& script) {
    // name, input and output fill the $job, $input and $output lines. $numjobs is always 1, and
    // the script is followed by a blank line and the end markers.
    return QByteArray("// VirtualDub job list (Sylia script format)\r\n"
                      "// This is a program generated file -- edit at your own risk.\r\n"
                      "//\r\n"
                      "// $numjobs 1\r\n"
                      "//\r\n"
                      "\r\n"
                      "// $job \"") +
           name + "\"\r\n// $input \"" + input + "\"\r\n// $output \"" + output +
           "\"\r\n"
           "// $state 0\r\n"
           "// $start_time 0 0\r\n"
           "// $end_time 0 0\r\n"
           "// $script\r\n"
           "\r\n" +
           script +
           "\r\n"
           "// $endjob\r\n"
           "//\r\n"
           "//--------------------------------------------------\r\n"
           "// $done\r\n";
}

// The video block for a plain copy: SetMode(0) and an empty SetCompression(). The pass lists use
// SetMode(1) and a codec instead. Its range ends at oneMp3Stream's frame count.
#define VIDEO_LINES_COPY                                                                           \
    "VirtualDub.video.DeleteComments(1);\r\n"                                                      \
    "VirtualDub.video.AddComment(0x00000002,\"ISFT\",\"VirtualDubMod 1.5.10.2\");\r\n"             \
    "VirtualDub.video.AdjustChapters(1);\r\n"                                                      \
    "VirtualDub.video.SetDepth(24,24);\r\n"                                                        \
    "VirtualDub.video.SetMode(0);\r\n"                                                             \
    "VirtualDub.video.SetFrameRate(0,1);\r\n"                                                      \
    "VirtualDub.video.SetIVTC(0,0,-1,0);\r\n"                                                      \
    "VirtualDub.video.SetRange(0,0);\r\n"                                                          \
    "VirtualDub.video.SetCompression();\r\n"                                                       \
    "VirtualDub.video.filters.Clear();\r\n"                                                        \
    "VirtualDub.subset.Clear();\r\n"                                                               \
    "VirtualDub.subset.AddRange(0,143856);\r\n"

// s is the stream index and interleave is SetInterleave's arguments. Both are pasted into string
// literals, so they must themselves be literals.
#define STREAM_BLOCK_TAIL(s, interleave)                                                           \
    "VirtualDub.stream[" s "].DeleteComments(1);\r\n"                                              \
    "VirtualDub.stream[" s "].AdjustChapters(1);\r\n"                                              \
    "VirtualDub.stream[" s "].SetMode(0);\r\n"                                                     \
    "VirtualDub.stream[" s "].SetInterleave(" interleave ");\r\n"                                  \
    "VirtualDub.stream[" s "].SetClipMode(1,1);\r\n"                                               \
    "VirtualDub.stream[" s "].SetConversion(0,0,0,0,0);\r\n"                                       \
    "VirtualDub.stream[" s "].SetVolume();\r\n"                                                    \
    "VirtualDub.stream[" s "].SetCompression();\r\n"                                               \
    "VirtualDub.stream[" s "].EnableFilterGraph(0);\r\n"                                           \
    "VirtualDub.stream[" s "].filters.Clear();\r\n"

// The video extraction drops the input streams, copies the video and saves it as video.avi in the
// working folder.
TEST(JobLists, VideoExtractionCopiesTheVideoStreamIntoTheWorkingFolder) {
    const QByteArray expected =
        "// VirtualDub job list (Sylia script format)\r\n"
        "// This is a program generated file -- edit at your own risk.\r\n"
        "//\r\n"
        "// $numjobs 1\r\n"
        "//\r\n"
        "\r\n"
        "// $job \"video demux\"\r\n"
        "// $input \"/films/film.avi\"\r\n"
        "// $output \"/films/film_new.avi_Ombrel_temp/video.avi\"\r\n"
        "// $state 0\r\n"
        "// $start_time 0 0\r\n"
        "// $end_time 0 0\r\n"
        "// $script\r\n"
        "\r\n"
        "VirtualDub.Open(\"/films/film.avi\",\"\",0);\r\n"
        "VirtualDub.RemoveInputStreams();\r\n" VIDEO_LINES_COPY
        "VirtualDub.SaveAVI(\"/films/film_new.avi_Ombrel_temp/video.avi\");\r\n"
        "VirtualDub.Close();\r\n"
        "\r\n"
        "// $endjob\r\n"
        "//\r\n"
        "//--------------------------------------------------\r\n"
        "// $done\r\n";
    EXPECT_EQ(fileBytes(demuxVideoJobList(oneMp3Stream())), expected);
}

// MP3 is opened with its flag and muxed with it; AC3 is muxed without it and with an interleave
// of its own.
TEST(JobLists, OneStreamIsExtractedAndMuxedFromTheExtractedFileAsItsFormatWants) {
    // The extracted file is named audio<stream>.<format>. In the extraction only the MP3 source
    // line carries the extra ",1", and both formats use the 1,500,1,0,0 interleave. In the mux MP3
    // uses 0x00000202 with ",1", while AC3 uses 0x00000203 with ",0" and the 64-block interleave.
    const struct {
        const char* format;
        const char* demuxSourceLine;
        const char* demuxed; // the extracted file, in the working folder
        const char* muxSourceLine;
        const char* muxStreamLines;
    } cases[] = {
        {"mp3", "VirtualDub.stream[0].SetSource(0x73647561,0,1);\r\n", "audio0.mp3",
         "VirtualDub.stream[0].SetSource(\"/films/film_new.avi_Ombrel_temp/"
         "audio0.mp3\",0x00000202,1);\r\n",
         STREAM_BLOCK_TAIL("0", "1,500,1,0,0")},
        {"ac3", "VirtualDub.stream[0].SetSource(0x73647561,0);\r\n", "audio0.ac3",
         "VirtualDub.stream[0].SetSource(\"/films/film_new.avi_Ombrel_temp/"
         "audio0.ac3\",0x00000203,0);\r\n",
         STREAM_BLOCK_TAIL("0", "1,500,64,1,0")},
    };
    for (const auto& c : cases) {
        JobListValues job = oneMp3Stream();
        job.audio1 = QString::fromLatin1(c.format);
        const QByteArray demuxed = QByteArray("/films/film_new.avi_Ombrel_temp/") + c.demuxed;
        // Stream "0" is extracted with Demux into the working folder.
        EXPECT_EQ(fileBytes(demuxAudioJobList(job, QStringLiteral("0"), job.audio1)),
                  framed("audio demux", "/films/film.avi", demuxed,
                         QByteArray("VirtualDub.Open(\"/films/film.avi\",\"\",0);\r\n"
                                    "VirtualDub.RemoveInputStreams();\r\n") +
                             c.demuxSourceLine +
                             STREAM_BLOCK_TAIL("0", "1,500,1,0,0") VIDEO_LINES_COPY
                             "VirtualDub.stream[0].Demux(\"" +
                             demuxed + "\");\r\nVirtualDub.Close();\r\n"))
            << c.format;
        // The mux opens picture.avi from the working folder, adds the extracted stream and saves
        // the final output.
        EXPECT_EQ(fileBytes(muxJobList(job)),
                  framed("Muxing", "/films/film_new.avi_Ombrel_temp/picture.avi",
                         "/films/film_new.avi",
                         QByteArray("VirtualDub.Open(\"/films/film_new.avi_Ombrel_temp/"
                                    "picture.avi\",\"\",0);\r\n"
                                    "VirtualDub.RemoveInputStreams();\r\n") +
                             c.muxSourceLine + c.muxStreamLines +
                             VIDEO_LINES_COPY "VirtualDub.SaveAVI(\"/films/film_new.avi\");\r\n"
                                              "VirtualDub.Close();\r\n"))
            << c.format;
    }
}

TEST(JobLists, TheSecondExtractionOfTwoStreamsHoldsBothBlocksAndSavesStreamOne) {
    JobListValues job = oneMp3Stream();
    job.secondAudio = true;
    job.audio1 = QStringLiteral("ac3");
    job.audio2 = QStringLiteral("wav");
    // Extracting stream 1 of two still lists both source lines, indexed 0 and 1, and a wav stream
    // is saved with SaveWAV on stream 1 instead of Demux.
    EXPECT_EQ(fileBytes(demuxAudioJobList(job, QStringLiteral("1"), QStringLiteral("wav"))),
              framed("audio demux", "/films/film.avi", "/films/film_new.avi_Ombrel_temp/audio1.wav",
                     "VirtualDub.Open(\"/films/film.avi\",\"\",0);\r\n"
                     "VirtualDub.RemoveInputStreams();\r\n"
                     "VirtualDub.stream[0].SetSource(0x73647561,0);\r\n" STREAM_BLOCK_TAIL(
                         "0", "1,500,1,0,0") "VirtualDub.stream[1].SetSource(0x73647561,1);"
                                             "\r\n" STREAM_BLOCK_TAIL("1", "1,500,1,0,0")
                                                 VIDEO_LINES_COPY
                     "VirtualDub.stream[1].SaveWAV(\"/films/film_new.avi_Ombrel_temp/"
                     "audio1.wav\");\r\n"
                     "VirtualDub.Close();\r\n"));
    // A second stream in MP3 gets the flag on its own source line.
    job.audio2 = QStringLiteral("mp3");
    // The MP3 flag follows each stream's own format, so stream 1 gets ",1" even while stream 0
    // (ac3) is the one being extracted.
    EXPECT_TRUE(demuxAudioJobList(job, QStringLiteral("0"), QStringLiteral("ac3"))
                    .contains(QStringLiteral("VirtualDub.stream[1].SetSource(0x73647561,1,1);")));
}

TEST(JobLists, TwoConvertedStreamsAreMuxedFromTheMp3Files) {
    JobListValues job = oneMp3Stream();
    job.secondAudio = true;
    job.convertAudio = true;
    job.audio1 = QStringLiteral("ac3");
    job.audio2 = QStringLiteral("mp3");
    // With conversion on, both streams are muxed from sound0.mp3 and sound1.mp3 with the MP3 id
    // and flag, whatever their extracted formats were.
    EXPECT_EQ(
        fileBytes(muxJobList(job)),
        framed(
            "Muxing", "/films/film_new.avi_Ombrel_temp/picture.avi", "/films/film_new.avi",
            "VirtualDub.Open(\"/films/film_new.avi_Ombrel_temp/picture.avi\",\"\",0);\r\n"
            "VirtualDub.RemoveInputStreams();\r\n"
            "VirtualDub.stream[0].SetSource(\"/films/film_new.avi_Ombrel_temp/"
            "sound0.mp3\",0x00000202,1);\r\n" STREAM_BLOCK_TAIL(
                "0",
                "1,500,1,0,0") "VirtualDub.stream[1].SetSource(\"/films/film_new.avi_Ombrel_temp/"
                               "sound1.mp3\",0x00000202,1);\r\n" STREAM_BLOCK_TAIL(
                                   "1", "1,500,1,0,0") VIDEO_LINES_COPY
            "VirtualDub.SaveAVI(\"/films/film_new.avi\");\r\n"
            "VirtualDub.Close();\r\n"));
}

TEST(JobLists, MuxingSourceLinesFollowTheFormatAndAnUnknownFormatHasNone) {
    struct Case {
        const char* format;
        const char* sourceLine; // empty: none
    };
    // wav, ogg and dts have the ids 0x201, 0x204 and 0x205; aac gets no source line, so the stream
    // block follows RemoveInputStreams directly.
    const Case cases[] = {
        {"wav", "VirtualDub.stream[0].SetSource(\"/t/audio0.wav\",0x00000201);"},
        {"ogg", "VirtualDub.stream[0].SetSource(\"/t/audio0.ogg\",0x00000204);"},
        {"dts", "VirtualDub.stream[0].SetSource(\"/t/audio0.dts\",0x00000205);"},
        {"aac", ""},
    };
    for (const Case& c : cases) {
        JobListValues job = oneMp3Stream();
        job.workingFolder = QStringLiteral("/t");
        job.audio1 = QString::fromLatin1(c.format);
        const QStringList lines = muxJobList(job);
        const qsizetype open = lines.indexOf(QStringLiteral("VirtualDub.RemoveInputStreams();"));
        // indexOf gives -1 when the line is missing, and this stops the case before at(open + 1)
        // reads a wrong line.
        ASSERT_GE(open, 0);
        const QString expectedNext =
            *c.sourceLine ? QString::fromLatin1(c.sourceLine)
                          : QStringLiteral("VirtualDub.stream[0].DeleteComments(1);");
        EXPECT_EQ(lines.at(open + 1), expectedNext) << c.format;
    }
}

// A pass list opens script.avs from the working folder and encodes with SetMode(1) and the codec's
// compression. The codec state argument is written into SetCompData as it stands.
TEST(JobLists, PassListsEncodeTheScriptWithTheCodecState) {
    JobListValues job = oneMp3Stream();
    job.firstAudio = false;
    const char* encodeLines =
        "VirtualDub.video.DeleteComments(1);\r\n"
        "VirtualDub.video.AddComment(0x00000002,\"ISFT\",\"VirtualDubMod 1.5.10.2\");\r\n"
        "VirtualDub.video.AdjustChapters(1);\r\n"
        "VirtualDub.video.SetDepth(24,24);\r\n"
        "VirtualDub.video.SetMode(1);\r\n"
        "VirtualDub.video.SetFrameRate(0,1);\r\n"
        "VirtualDub.video.SetIVTC(0,0,-1,0);\r\n"
        "VirtualDub.video.SetRange(0,0);\r\n"
        "VirtualDub.video.SetCompression(0x64697678,0,10000,0);\r\n"
        "VirtualDub.video.SetCompData(0,\"\");\r\n"
        "VirtualDub.video.filters.Clear();\r\n"
        "VirtualDub.subset.Clear();\r\n"
        "VirtualDub.subset.AddRange(0,143856);\r\n";
    // Without audio the passes write the output file itself.
    EXPECT_EQ(fileBytes(passJobList(job, 1, QStringLiteral("0,\"\""))),
              framed("XviD First Pass", "/films/film_new.avi_Ombrel_temp/script.avs",
                     "/films/film_new.avi",
                     QByteArray("VirtualDub.Open(\"/films/film_new.avi_Ombrel_temp/"
                                "script.avs\",\"\",0);\r\n"
                                "VirtualDub.RemoveInputStreams();\r\n") +
                         encodeLines +
                         "VirtualDub.SaveAVI(\"/films/film_new.avi\");\r\n"
                         "VirtualDub.Close();\r\n"));
    // With audio, the second pass writes picture.avi in the working folder, which the mux list
    // opens later.
    job.firstAudio = true;
    const QStringList second = passJobList(job, 2, QStringLiteral("12,\"AAAA\""));
    EXPECT_EQ(second.at(6), QStringLiteral("// $job \"XviD Second Pass\""));
    EXPECT_EQ(second.at(8),
              QStringLiteral("// $output \"/films/film_new.avi_Ombrel_temp/picture.avi\""));
    EXPECT_TRUE(second.contains(QStringLiteral("VirtualDub.video.SetCompData(12,\"AAAA\");")));
    EXPECT_TRUE(second.contains(
        QStringLiteral("VirtualDub.SaveAVI(\"/films/film_new.avi_Ombrel_temp/picture.avi\");")));
}

TEST(JobLists, AnAwkwardPathIsEscapedInCommandsAndPlainInTheComments) {
    JobListValues job = oneMp3Stream();
    // é is written as its UTF-8 bytes \xc3\xa9, the comma as \x2c and ? as \x3f. The working
    // folder's trailing slash still gives a single slash before video.avi.
    job.source = QStringLiteral("/films/Vidéos/a,b?.avi");
    job.workingFolder = QStringLiteral("/films/Vidéos/a,b?_new.avi_Ombrel_temp/");
    const QStringList lines = demuxVideoJobList(job);
    EXPECT_EQ(lines.at(7), QStringLiteral("// $input \"/films/Vidéos/a,b?.avi\""));
    EXPECT_EQ(lines.at(8),
              QStringLiteral("// $output \"/films/Vidéos/a,b?_new.avi_Ombrel_temp/video.avi\""));
    // Index 14 is the Open line: the header runs to $script at 12 and a blank line at 13. Index 28
    // is SaveAVI, after RemoveInputStreams and the twelve copy lines.
    EXPECT_EQ(
        lines.at(14),
        QStringLiteral("VirtualDub.Open(\"/films/Vid\\xc3\\xa9os/a\\x2cb\\x3f.avi\",\"\",0);"));
    EXPECT_EQ(lines.at(28), QStringLiteral("VirtualDub.SaveAVI(\"/films/Vid\\xc3\\xa9os/"
                                           "a\\x2cb\\x3f_new.avi_Ombrel_temp/video.avi\");"));
    // The comment lines stay UTF-8 in the file.
    EXPECT_TRUE(fileBytes(lines).contains("// $input \"/films/Vid\xc3\xa9os/a,b?.avi\"\r\n"));
}

TEST(JobLists, AValueWithALineBreakIsNotWritten) {
    JobListValues job = oneMp3Stream();
    // A line break in any value would end a script line early, so writeJobList refuses the list,
    // reports an error and creates no file.
    job.source = QStringLiteral("/films/a\nVirtualDub.Close();\n.avi");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demux_video.jobs"));
    QString error;
    EXPECT_FALSE(writeJobList(path, demuxVideoJobList(job), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(JobLists, ValuesAreTakenFromTheJobFilesSettings) {
    QTemporaryDir dir;
    JobSettings settings = test::plainJob();
    settings.audio1 = QStringLiteral("ac3");
    settings.audio2 = QStringLiteral("mp3");
    settings.audioConversion =
        JobSettings::AudioConversion{QStringLiteral("VBR"), QStringLiteral("128")};
    const QString path = dir.filePath(QStringLiteral("film_new.job"));
    ASSERT_TRUE(writeJobFile(path, settings));
    // The values come from a job file written and read back. Both audio formats set make both
    // stream flags true, and the stored audio conversion makes convertAudio true.
    const JobListValues job = JobListValues::of(readJobSettings(JobFileReader(path)));
    EXPECT_EQ(job.source, settings.source);
    EXPECT_EQ(job.workingFolder, settings.temp_dir);
    EXPECT_EQ(job.output, settings.output);
    EXPECT_EQ(job.vdmVersion, settings.VDM_version);
    EXPECT_EQ(job.frames, 143856);
    EXPECT_TRUE(job.firstAudio);
    EXPECT_TRUE(job.secondAudio);
    EXPECT_TRUE(job.convertAudio);
    EXPECT_EQ(job.audio1, QStringLiteral("ac3"));
    EXPECT_EQ(job.audio2, QStringLiteral("mp3"));
}

} // namespace
} // namespace ombrel
