/*
 * Saves one audio stream of a job, limited to the video subset's time window. The output is the
 * stream's raw packet bytes, an Ogg file for Vorbis, or a WAV container. Each entry point resolves
 * the source, creates the OutputFile first, refuses a stream with no packets and derives the
 * Coverage. It then writes through an AudioCopyFeed into a MediaWriter, or through plain fwrite
 * calls, and commits the output only after all writing succeeded.
 */
#include "vdubmod/AudioExport.h"

#include "vdubmod/AudioCopyFeed.h"
#include "vdubmod/AudioReader.h"
#include "vdubmod/FrameSpan.h"
#include "vdubmod/MediaWriter.h"
#include "vdubmod/OutputFile.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/StopRequest.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ombrel::vdub {

namespace {

// A stream absent from the settings and one whose source kind is None are both refused.
const AudioSource& sourceOf(const JobSettings& settings, int stream) {
    const auto found = settings.audio.find(stream);
    if (found == settings.audio.end() || found->second.source.kind == AudioSource::Kind::None) {
        throw RunnerError("Audio stream " + std::to_string(stream) + " has no source");
    }
    return found->second.source;
}

// Lists the job's input, when there is one, and the separate audio file when the source is a file.
std::vector<std::string> filesRead(const InputFile* input, const AudioSource& source) {
    std::vector<std::string> files;
    if (input) {
        files.push_back(input->path());
    }
    if (source.kind == AudioSource::Kind::File) {
        files.push_back(source.path);
    }
    return files;
}

// How an audio operation covers the video: the subset's frames, and their audio.
struct Coverage {
    FrameRange span;
    TimeWindow window;
    AVRational frameRate{25, 1};
};

// Without an input video the defaults stay: a window over the whole stream, and 25 fps for turning
// progress times into frames.
Coverage coverageOf(const InputFile* input, const JobSettings& settings) {
    Coverage coverage;
    if (!input) {
        return coverage;
    }
    coverage.span = frameSpan(settings.video.subset, input->frameCount());
    coverage.window = timeWindowOf(coverage.span, input->frameCount(), input->frameRate());
    coverage.frameRate = input->frameRate();
    return coverage;
}

// Runs the packets of a stream through `feed`, reporting progress in video frames.
void copyPackets(AudioCopyFeed& feed, MediaWriter& writer, const Coverage& coverage,
                 Progress& progress) {
    progress.begin(coverage.span.count);
    while (const std::optional<double> time = feed.nextTime()) {
        throwIfStopRequested();
        feed.writeNext(writer);
        // Progress counts video frames from the window start: a packet 2.0 s in at 25 fps reports
        // 50.
        progress.update(std::llround(*time * av_q2d(coverage.frameRate)));
    }
}

void writeMuxed(const char* format, std::unique_ptr<PacketReader> reader, const Coverage& coverage,
                OutputFile& output, Progress& progress) {
    AudioCopyFeed feed(std::move(reader), coverage.window);
    MediaWriter writer(format, output.writingPath(), output.target());
    // The stream is added before the writer opens. The commit comes only after finish has written
    // the trailer.
    feed.addTo(writer);
    writer.open({});
    copyPackets(feed, writer, coverage, progress);
    writer.finish();
    output.commit();
    progress.end();
}

// Writes the packets' bytes back to back, with no container and no restamping; only the window
// decides which packets are kept.
void writeRaw(PacketReader& reader, const Coverage& coverage, OutputFile& output,
              Progress& progress) {
    std::FILE* file = std::fopen(output.writingPath().c_str(), "wb");
    if (!file) {
        throw RunnerError("Cannot write \"" + output.target() + "\": " + std::strerror(errno));
    }
    Packet packet = newPacket();
    const AVRational timeBase = reader.stream()->time_base;
    bool written = true;
    progress.begin(coverage.span.count);
    try {
        while (written && reader.next(packet.get())) {
            throwIfStopRequested();
            const std::int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            const double seconds =
                stamp == AV_NOPTS_VALUE ? coverage.window.start : secondsOf(stamp, timeBase);
            if (seconds >= coverage.window.end) {
                break;
            }
            if (coverage.window.start > 0 && seconds < coverage.window.start) {
                continue;
            }
            written = std::fwrite(packet->data, 1, std::size_t(packet->size), file) ==
                      std::size_t(packet->size);
            progress.update(
                std::llround((seconds - coverage.window.start) * av_q2d(coverage.frameRate)));
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    const bool closed = std::fclose(file) == 0;
    // A failed write ends the loop early and, like a failed close, throws before the commit.
    if (!written || !closed) {
        throw RunnerError("Cannot write \"" + output.target() + "\": " + std::strerror(errno));
    }
    output.commit();
    progress.end();
}

// A stream without a single packet has no sound to save. An empty file in its place would pass
// for an extracted stream, and only fail, without saying why, when it is muxed an hour later.
void requireAudioData(const InputFile* input, const AudioSource& source, int stream) {
    // Opens its own reader only to see whether one packet exists. The caller reopens the stream
    // for the actual copy.
    auto reader = openAudioReader(input, source, PacketReader::Chunks::AsStored);
    Packet packet = newPacket();
    if (!reader->next(packet.get())) {
        throw RunnerError("Audio stream " + std::to_string(stream) + " of \"" + reader->path() +
                          "\" holds no data: there is no sound to save");
    }
}

} // namespace

void demuxAudio(const InputFile* input, const JobSettings& settings, int stream,
                const std::string& target, Progress& progress) {
    const AudioSource& source = sourceOf(settings, stream);
    // The target goes first, so a refused stream leaves no earlier file under its name.
    OutputFile output(target, filesRead(input, source));
    requireAudioData(input, source, stream);
    const Coverage coverage = coverageOf(input, settings);
    auto reader = openAudioReader(input, source, PacketReader::Chunks::AsStored);
    // A Vorbis stream is reopened in parsed chunks and muxed; every other codec is copied raw.
    if (reader->stream()->codecpar->codec_id == AV_CODEC_ID_VORBIS) {
        // The Ogg muxer needs whole Vorbis packets with their durations.
        reader = openAudioReader(input, source, PacketReader::Chunks::Parsed);
        writeMuxed("ogg", std::move(reader), coverage, output, progress);
        return;
    }
    writeRaw(*reader, coverage, output, progress);
}

void saveWav(const InputFile* input, const JobSettings& settings, int stream,
             const std::string& target, Progress& progress) {
    const AudioSource& source = sourceOf(settings, stream);
    OutputFile output(target, filesRead(input, source));
    requireAudioData(input, source, stream);
    const Coverage coverage = coverageOf(input, settings);
    auto reader = openAudioReader(input, source, PacketReader::Chunks::AsStored);
    // The packets go into the WAV container as they are stored, without decoding.
    writeMuxed("wav", std::move(reader), coverage, output, progress);
}

} // namespace ombrel::vdub
