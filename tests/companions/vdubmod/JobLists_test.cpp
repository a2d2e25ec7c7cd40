// The extraction and muxing job lists, written line for line as the pipeline writes them, run
// through the real runner on AVIs made at test time.

#include "companions/vdubmod/RunnerFixture.h"
#include "companions/vdubmod/TestClips.h"

#include <regex>

namespace ombrel::testing {
namespace {

// Test clips are built once in the fixture's root folder and shared by every test of this suite;
// tests either go through runJobList or start the runner themselves with ChildProcess.
class RunnerJobLists : public RunnerFixture {
protected:
    static TestClips& clips() {
        // A function-local static: made on the first call and kept for the rest of the run, so
        // later tests reuse the same files.
        static TestClips made(root().path());
        return made;
    }

    // The decoded samples as 16-bit PCM.
    static std::string pcmOf(const std::string& file) {
        // Decodes the first audio stream to raw little-endian 16-bit samples on standard output,
        // so sounds can be compared whatever their container or codec.
        return ffmpeg({"-i", file, "-map", "0:a:0", "-f", "s16le", "-"}).out;
    }

    // A stream's data as the bare file of its format (no tags).
    static std::string bareStreamOf(const std::string& file, int stream,
                                    const std::string& format) {
        // Copies the stream without re-encoding; -write_xing 0 and -id3v2_version 0 keep the MP3
        // muxer from adding its header frame and tag, so the bytes can equal a bare file.
        return ffmpeg({"-i", file, "-map", "0:a:" + std::to_string(stream), "-c", "copy",
                       "-write_xing", "0", "-id3v2_version", "0", "-f", format, "-"})
            .out;
    }
};

TEST_F(RunnerJobLists, VideoExtractionCopiesTheSourceVideoStreamChunkForChunk) {
    const TestClip& clip = clips().clip("mp3+ac3");
    const std::string video = tempFolder() + "/video.avi";

    const ProcessResult run =
        runJobList("demux_video.jobs", demuxVideoList(clip.avi, tempFolder(), clip.frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Same chunks at the same places, the two dropped frames included.
    const std::vector<std::string> source = packetsOf(clip.avi, "v:0");
    ASSERT_EQ(source.size(), 48u);
    EXPECT_EQ(packetsOf(video, "v:0"), source);
    EXPECT_EQ(streamValue(video, "v:0", "nb_frames"), std::to_string(clip.frames));
    EXPECT_EQ(streamValue(video, "v:0", "codec_tag_string"), "XVID");
    // The specifier a matches any audio stream; an empty value means the copy holds none.
    EXPECT_EQ(streamValue(video, "a", "codec_name"), "") << "RemoveInputStreams keeps no audio";
    EXPECT_EQ(ffprobe({"-show_entries", "format_tags=software", "-of",
                       "default=noprint_wrappers=1:nokey=1", video}),
              "VirtualDubMod 1.5.10.2\n");

    // Progress from 0 to the whole, one flushed line at a time.
    std::istringstream lines(run.out);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);) {
        // Any line of standard output that is not a progress line fails here, and the pattern
        // fixes the total at 50.
        EXPECT_TRUE(std::regex_match(line, std::regex("progress [0-9]+ 50"))) << line;
        progress.push_back(line);
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "progress 0 50");
    EXPECT_EQ(progress.back(), "progress 50 50");
}

// A double quote of a path is escaped ("\x22") by the pipeline's escaping, so that it cannot end
// the script's text early; the runner reads it back as part of the path.
TEST_F(RunnerJobLists, ReadsASourcePathWithDoubleQuotesAsThePipelineEscapesIt) {
    const TestClip& clip = clips().clip("mp3+ac3");
    // The folder name holds double quotes, and the find below checks that the written list holds
    // them as \x22 before the runner sees it.
    const std::string quoted = workFolder() + "/say \"cut\"";
    std::filesystem::create_directories(quoted);
    const std::string source = quoted + "/clip.avi";
    std::filesystem::copy_file(clip.avi, source, std::filesystem::copy_options::overwrite_existing);
    const std::string list = demuxVideoList(source, tempFolder(), clip.frames);
    ASSERT_NE(list.find("say \\x22cut\\x22/clip.avi"), std::string::npos) << list;

    const ProcessResult run = runJobList("demux_quoted.jobs", list);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(packetsOf(tempFolder() + "/video.avi", "v:0"), packetsOf(clip.avi, "v:0"));
}

TEST_F(RunnerJobLists, AudioExtractionWritesEachStreamsDataUnchanged) {
    const struct {
        const char* clip;
        int stream;
    } cases[] = {{"mp3+ac3", 0}, {"mp3+ac3", 1}, {"dts", 0}, {"ogg", 0}, {"wav", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " stream " + std::to_string(c.stream));
        const TestClip& clip = clips().clip(c.clip);
        const std::string& format = clip.formats[std::size_t(c.stream)];
        const std::string& bare = clip.bareAudio[std::size_t(c.stream)];
        // The name demuxAudioList gives the saved file: audio<stream>.<format> in the working
        // folder.
        const std::string file = tempFolder() + "/audio" + std::to_string(c.stream) + "." + format;

        const ProcessResult run =
            runJobList("demux_audio.jobs",
                       demuxAudioList(clip.avi, tempFolder(), clip.formats, c.stream, clip.frames));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(exists(file));

        if (format == "ogg") {
            // Vorbis can only stand alone in Ogg: the same packets in a new container, so the
            // same sound as the AVI's stream.
            EXPECT_EQ(streamValue(file, "a:0", "codec_name"), "vorbis");
            const std::string pcm = pcmOf(file);
            // More than one second of sound: 48000 samples times 2 channels times 2 bytes is
            // 192000 bytes.
            EXPECT_GT(pcm.size(), 48000u * 2 * 2);
            EXPECT_TRUE(pcm == pcmOf(clip.avi));
        } else if (format == "wav") {
            EXPECT_EQ(fileBytes(file).substr(0, 4), "RIFF");
            EXPECT_EQ(streamValue(file, "a:0", "codec_name"), "pcm_s16le");
            EXPECT_EQ(streamValue(file, "a:0", "channels"), "2");
            EXPECT_EQ(streamValue(file, "a:0", "sample_rate"), "48000");
            const std::string pcm = pcmOf(file);
            // Exactly two seconds: 2 × 48000 samples × 2 channels × 2 bytes = 384000 bytes.
            EXPECT_EQ(pcm.size(), 2u * 48000 * 2 * 2);
            EXPECT_TRUE(pcm == pcmOf(bare));
        } else {
            // Bare MP3, AC3 and DTS frames, byte for byte what went into the AVI.
            const std::string bytes = fileBytes(file);
            EXPECT_GT(bytes.size(), 1000u);
            EXPECT_TRUE(bytes == fileBytes(bare)) << file << " differs from " << bare;
        }
        // Removed so the next case cannot pass on a file an earlier case left.
        std::filesystem::remove(file);
    }
}

TEST_F(RunnerJobLists, MuxingJoinsThePictureAndTheAudioFiles) {
    const TestClip& clip = clips().clip("mp3+ac3");
    const std::string picture = tempFolder() + "/picture.avi";
    // The picture is the clip's video copied alone into an AVI, since muxList opens picture.avi in
    // the working folder.
    ASSERT_EQ(ffmpeg({"-i", clip.avi, "-map", "0:v", "-c", "copy", "-f", "avi", picture}).exitCode,
              0);
    // Named prefix + stream + format, audio0.mp3 and audio1.ac3, the names muxList writes into the
    // SetSource lines.
    std::filesystem::copy_file(clip.bareAudio[0], tempFolder() + "/audio0.mp3",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(clip.bareAudio[1], tempFolder() + "/audio1.ac3",
                               std::filesystem::copy_options::overwrite_existing);
    // The output name holds a space and non-ASCII bytes, so the path must go through the escaping
    // and come back unchanged.
    const std::string output = workFolder() + "/film \xc3\xa9.avi";

    const ProcessResult run =
        runJobList("mux.jobs", muxList(tempFolder(), output, "audio", {"mp3", "ac3"}, clip.frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(packetsOf(output, "v:0"), packetsOf(picture, "v:0"));
    EXPECT_EQ(streamValue(output, "v:0", "nb_frames"), streamValue(picture, "v:0", "nb_frames"));
    EXPECT_EQ(streamValue(output, "a:0", "codec_name"), "mp3");
    EXPECT_EQ(streamValue(output, "a:1", "codec_name"), "ac3");
    EXPECT_TRUE(bareStreamOf(output, 0, "mp3") == fileBytes(clip.bareAudio[0]));
    EXPECT_TRUE(bareStreamOf(output, 1, "ac3") == fileBytes(clip.bareAudio[1]));
    EXPECT_EQ(ffprobe({"-show_entries", "format_tags=software", "-of",
                       "default=noprint_wrappers=1:nokey=1", output}),
              "VirtualDubMod 1.5.10.2\n");

    // Interleaved: audio chunks lie among the video chunks, not after them.
    std::istringstream order(
        ffprobe({"-show_entries", "packet=stream_index,pos", "-of", "csv=p=0", output}));
    // Each csv line is stream_index,pos; the largest video offset and the smallest audio offset
    // are kept. If the last video chunk sat at 1000000 and the first audio chunk at 600000, the
    // check would fail, since the audio would then come mostly after the video.
    long long lastVideo = -1;
    long long firstAudio = -1;
    for (std::string line; std::getline(order, line);) {
        const long long stream = std::stoll(line.substr(0, line.find(',')));
        const long long pos = std::stoll(line.substr(line.find(',') + 1));
        if (stream == 0) {
            lastVideo = std::max(lastVideo, pos);
        } else if (firstAudio < 0 || pos < firstAudio) {
            firstAudio = pos;
        }
    }
    EXPECT_LT(firstAudio, lastVideo / 2);
    std::filesystem::remove(output);
}

TEST_F(RunnerJobLists, MuxingTakesWavOggAndDtsFiles) {
    // Each single-stream clip's bare file is muxed under the prefix sound, so the file is
    // sound0.<format>.
    for (const char* format : {"wav", "ogg", "dts"}) {
        SCOPED_TRACE(format);
        const TestClip& clip = clips().clip(format);
        const std::string picture = tempFolder() + "/picture.avi";
        ASSERT_EQ(
            ffmpeg({"-i", clip.avi, "-map", "0:v", "-c", "copy", "-f", "avi", picture}).exitCode,
            0);
        const std::string sound = tempFolder() + "/sound0." + format;
        std::filesystem::copy_file(clip.bareAudio[0], sound,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string output = workFolder() + "/with " + format + ".avi";

        const ProcessResult run =
            runJobList("mux.jobs", muxList(tempFolder(), output, "sound", {format}, clip.frames));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(packetsOf(output, "v:0"), packetsOf(picture, "v:0"));
        // DTS is compared byte for byte, WAV and Ogg as decoded sound against the clip.
        if (std::string(format) == "dts") {
            EXPECT_TRUE(bareStreamOf(output, 0, "dts") == fileBytes(sound));
        } else {
            // The same sound as the source clip, whose stream came from the same file.
            const std::string pcm = pcmOf(output);
            EXPECT_GT(pcm.size(), 48000u * 2 * 2);
            EXPECT_TRUE(pcm == pcmOf(clip.avi));
        }
        std::filesystem::remove(output);
        std::filesystem::remove(sound);
    }
}

TEST_F(RunnerJobLists, FailuresShowTheErrorWindowExitNonZeroAndLeaveNoOutput) {
    const TestClip& clip = clips().clip("mp3+ac3");
    const std::string good = demuxVideoList(clip.avi, tempFolder(), clip.frames);
    const std::string notAFolder = tempFolder() + "/plain file";
    writeFile(notAFolder, "x");

    const std::string cut = workFolder() + "/cut short.avi";
    // Only the first half of the clip's bytes, so the file ends partway.
    writeFile(cut, fileBytes(clip.avi).substr(0, std::filesystem::file_size(clip.avi) / 2));

    // Inserts `line` with CR LF just after the first match of `after` in the good list and returns
    // the changed copy.
    auto withLine = [&](const std::string& after, const std::string& line) {
        std::string text = good;
        const auto at = text.find(after);
        return text.insert(at + after.size(), line + "\r\n");
    };
    const struct {
        const char* name;
        std::string jobList;
        std::string output;
        std::string expected;
    } cases[] = {
        {"an unknown statement",
         withLine("RemoveInputStreams();\r\n", "VirtualDub.video.Frobnicate(1);"),
         tempFolder() + "/video.avi", "unknown statement VirtualDub.video.Frobnicate"},
        {"a syntax error", withLine("RemoveInputStreams();\r\n", "VirtualDub.video.SetMode(0;"),
         tempFolder() + "/video.avi", "Script error at line 17"},
        {"a wrong argument",
         withLine("RemoveInputStreams();\r\n", "VirtualDub.video.SetMode(\"0\");"),
         tempFolder() + "/video.avi", "wrong arguments"},
        {"a codec state of the wrong size",
         withLine("RemoveInputStreams();\r\n", "VirtualDub.video.SetCompData(5,\"AAAA\");"),
         tempFolder() + "/video.avi", "the codec state holds 3 bytes, not 5"},
        {"a missing input", demuxVideoList(workFolder() + "/missing.avi", tempFolder(), 50),
         tempFolder() + "/video.avi", "No such file or directory"},
        {"an input cut short", demuxVideoList(cut, tempFolder(), clip.frames),
         tempFolder() + "/video.avi", "the file is damaged or incomplete"},
        {"an unwritable output", demuxVideoList(clip.avi, notAFolder, clip.frames),
         notAFolder + "/video.avi", "Cannot write \"" + notAFolder + "/video.avi\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The output of an earlier case is removed first, so the check that no output is left
        // covers this run alone.
        std::filesystem::remove(c.output, ignored);
        const std::string jobList = tempFolder() + "/demux_video.jobs";
        writeFile(jobList, c.jobList);

        // Started with ChildProcess instead of runJobList so the pid is known while the runner
        // still runs.
        ChildProcess runner({runnerPath(), "/s" + jobList, "/x"}, runnerEnvironment());
        // Taken before wait(): once the runner has ended its record must be gone, as the last
        // check of the loop shows.
        const auto window = takeErrorWindow(runner.pid());
        const ProcessResult result = runner.wait();

        ASSERT_TRUE(window) << "no error window; stderr: " << result.err;
        EXPECT_EQ(window->title, "VirtualDub Error");
        EXPECT_NE(window->text.find(c.expected), std::string::npos) << window->text;
        EXPECT_EQ(result.exitCode, 1);
        // The error text must also be written to standard error.
        EXPECT_NE(result.err.find(window->text), std::string::npos) << result.err;
        EXPECT_FALSE(exists(c.output));
        // No partial file may be left in the working folder after a failure.
        EXPECT_TRUE(partialFilesIn(tempFolder()).empty());
        EXPECT_FALSE(exists(window->file)) << "the record outlives the process";
    }
}

// "SetSource(0x73647561,n)" takes the n-th audio stream of the file in the order its streams
// stand, whatever the video's place: the numbers the pipeline writes for the 1st and 2nd audio.
TEST_F(RunnerJobLists, NumbersAudioStreamsInFileOrderWhereverTheVideoStands) {
    const std::string clip = workFolder() + "/audio around the video.avi";
    // Streams are mapped as AC3 audio, then video, then MP3 audio, so the video stands between two
    // audio streams that differ in codec and rate.
    ASSERT_EQ(ffmpeg({"-f",     "lavfi", "-i",     "testsrc=size=160x120:rate=25",
                      "-f",     "lavfi", "-i",     "sine=frequency=440:sample_rate=48000",
                      "-f",     "lavfi", "-i",     "sine=frequency=880:sample_rate=44100",
                      "-t",     "2",     "-map",   "1:a",
                      "-map",   "0:v",   "-map",   "2:a",
                      "-c:v",   "mpeg4", "-c:a:0", "ac3",
                      "-b:a:0", "192k",  "-c:a:1", "libmp3lame",
                      "-b:a:1", "128k",  clip})
                  .exitCode,
              0);
    // The frame count comes from the probe, since the clip is made at test time.
    const long long frames = std::stoll(streamValue(clip, "v:0", "nb_frames"));
    const std::vector<std::string> formats{"ac3", "mp3"};
    for (int stream = 0; stream < 2; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        const std::string& format = formats[std::size_t(stream)];
        const std::string file = tempFolder() + "/audio" + std::to_string(stream) + "." + format;
        const ProcessResult run = runJobList(
            "demux_audio.jobs", demuxAudioList(clip, tempFolder(), formats, stream, frames));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(streamValue(file, "a:0", "codec_name"), format);
        const std::string bytes = fileBytes(file);
        EXPECT_GT(bytes.size(), 1000u);
        // The stream index here counts audio streams only, the same numbering the SetSource lines
        // use.
        EXPECT_TRUE(bytes == bareStreamOf(clip, stream, format)) << file;
        std::filesystem::remove(file);
    }
    const std::string video = tempFolder() + "/video.avi";
    const ProcessResult run =
        runJobList("demux_video.jobs", demuxVideoList(clip, tempFolder(), frames));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(packetsOf(video, "v:0"), packetsOf(clip, "v:0"));
    // The video job must leave out both audio streams.
    EXPECT_EQ(streamValue(video, "a", "codec_name"), "");
    std::filesystem::remove(video);
}

// An audio stream without a single chunk, and the empty file that would stand for it, are
// refused with a reason instead of an empty file or FFmpeg's "Invalid argument".
TEST_F(RunnerJobLists, RefusesAudioThatHoldsNoSound) {
    const std::string clip = workFolder() + "/no sound.avi";
    // atrim=end_sample=0 drops every sample, leaving an MP3 stream with no data; the assert below
    // checks that the stream still exists.
    ASSERT_EQ(ffmpeg({"-f",   "lavfi",      "-i",   "testsrc=size=160x120:rate=25",
                      "-f",   "lavfi",      "-i",   "sine",
                      "-t",   "2",          "-map", "0:v",
                      "-map", "1:a",        "-c:v", "mpeg4",
                      "-c:a", "libmp3lame", "-af",  "atrim=end_sample=0",
                      clip})
                  .exitCode,
              0);
    ASSERT_EQ(streamValue(clip, "a:0", "codec_name"), "mp3");
    const std::string picture = tempFolder() + "/picture.avi";
    // The picture file muxList opens, made from the clip's video.
    ASSERT_EQ(ffmpeg({"-i", clip, "-map", "0:v", "-c", "copy", "-f", "avi", picture}).exitCode, 0);
    const std::string output = workFolder() + "/no sound out.avi";

    const struct {
        const char* name;
        std::string jobList;
        std::string output;
        std::string expected;
    } cases[] = {
        {"demuxing an empty stream", demuxAudioList(clip, tempFolder(), {"mp3"}, 0, 50),
         tempFolder() + "/audio0.mp3",
         "Audio stream 0 of \"" + clip + "\" holds no data: there is no sound to save"},
        {"saving an empty stream as WAV", demuxAudioList(clip, tempFolder(), {"wav"}, 0, 50),
         tempFolder() + "/audio0.wav",
         "Audio stream 0 of \"" + clip + "\" holds no data: there is no sound to save"},
        {"muxing an empty file", muxList(tempFolder(), output, "audio", {"mp3"}, 50), output,
         "\"" + tempFolder() + "/audio0.mp3\" is empty: it holds no audio to add"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty audio file, as an earlier extraction of the stream would have left it.
        writeFile(tempFolder() + "/audio0.mp3", "");
        const std::string jobList = tempFolder() + "/refused.jobs";
        writeFile(jobList, c.jobList);
        ChildProcess runner({runnerPath(), "/s" + jobList, "/x"}, runnerEnvironment());
        const auto window = takeErrorWindow(runner.pid());
        const ProcessResult result = runner.wait();
        ASSERT_TRUE(window) << "no error window; stderr: " << result.err;
        EXPECT_NE(window->text.find(c.expected), std::string::npos) << window->text;
        EXPECT_EQ(result.exitCode, 1);
        // In the mp3 demux case the empty file written above is the output path itself, so it too
        // must be gone after the refusal.
        EXPECT_FALSE(exists(c.output));
        EXPECT_TRUE(partialFilesIn(tempFolder()).empty());
    }
    // The empty audio file and the picture are removed so that other tests start without them.
    std::filesystem::remove(tempFolder() + "/audio0.mp3");
    std::filesystem::remove(picture);
}

} // namespace
} // namespace ombrel::testing
