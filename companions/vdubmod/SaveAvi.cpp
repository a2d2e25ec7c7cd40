/*
 * Writes an AVI from one video feed plus one copy feed for each audio stream that has a source.
 * The video feed either copies packets, or decodes through a PictureSource with prefetching and
 * encodes again with Xvid. The loop repeatedly writes the feed whose next packet has the smallest
 * time. The frame span from the subset, and the matching time window for audio, bound what each
 * feed delivers. Output goes through OutputFile, so the target exists only after writer.finish()
 * and commit(), and progress counts video frames against the span's frame count.
 */
#include "vdubmod/SaveAvi.h"

#include "vdubmod/AudioReader.h"
#include "vdubmod/AviPictureSource.h"
#include "vdubmod/CodecSettings.h"
#include "vdubmod/FrameSpan.h"
#include "vdubmod/MediaWriter.h"
#include "vdubmod/OutputFile.h"
#include "vdubmod/PrefetchedPictures.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/ScriptPictureSource.h"
#include "vdubmod/StopRequest.h"
#include "vdubmod/VideoCopyFeed.h"
#include "vdubmod/VideoEncodeFeed.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel::vdub {

namespace {

// The source file is reopened just to read its metadata. Its entries come first, then the job's
// own comments in the order they were added.
std::vector<std::pair<std::string, std::string>> commentsOf(const InputFile& input,
                                                            const VideoSettings& video) {
    std::vector<std::pair<std::string, std::string>> comments;
    if (video.keepSourceComments && !input.isScript()) {
        PacketReader reader(input.path(), {}, PacketReader::Chunks::AsStored);
        const AVDictionaryEntry* entry = nullptr;
        while (
            (entry = av_dict_get(reader.context()->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
            // FFmpeg reads "ISFT" as "encoder"; a new "ISFT" replaces it.
            const bool replaced = std::string(entry->key) == "encoder" &&
                                  std::any_of(video.comments.begin(), video.comments.end(),
                                              [](const auto& c) { return c.first == "ISFT"; });
            if (!replaced) {
                comments.emplace_back(entry->key, entry->value);
            }
        }
    }
    for (const auto& comment : video.comments) {
        comments.push_back(comment);
    }
    return comments;
}

// The opened file plus every external audio file, so that OutputFile refuses a target that is any
// of them.
std::vector<std::string> filesRead(const InputFile& input, const JobSettings& settings) {
    std::vector<std::string> files{input.path()};
    for (const auto& [number, stream] : settings.audio) {
        if (stream.source.kind == AudioSource::Kind::File) {
            files.push_back(stream.source.path);
        }
    }
    return files;
}

} // namespace

void saveAvi(const InputFile& input, const JobSettings& settings, const std::string& target,
             Progress& progress) {
    const FrameRange span = frameSpan(settings.video.subset, input.frameCount());
    // The audio feeds are cut to the same time span as the chosen video frames.
    const TimeWindow window = timeWindowOf(span, input.frameCount(), input.frameRate());

    // The video feed, and how far it is.
    std::unique_ptr<PictureSource> pictures;
    // Destruction order matters. feeds is declared later, so it goes first, taking with it the
    // encoder that refers to prefetched. Then prefetched joins its thread while pictures, which
    // that thread reads, still exists.
    std::unique_ptr<PictureSource> prefetched;
    std::unique_ptr<StreamFeed> video;
    std::function<std::int64_t()> framesDone;
    if (settings.video.mode == VideoMode::DirectCopy) {
        if (input.isScript()) {
            throw RunnerError("The video of a script cannot be copied: it has no compressed "
                              "frames (full processing mode is needed)");
        }
        auto copy = std::make_unique<VideoCopyFeed>(input.path(), input.videoStream(), span.start,
                                                    span.count);
        // The raw pointer stays valid for the whole function, because feeds owns the feed until
        // the function returns.
        framesDone = [feed = copy.get()] { return feed->framesDone(); };
        video = std::move(copy);
    } else {
        if (!settings.video.compressor) {
            throw RunnerError("Full processing without a video compressor is not supported");
        }
        // Only the Xvid handler code is accepted; any other compressor code is refused.
        if (*settings.video.compressor != kXvidHandler) {
            throw RunnerError("The video compressor with the code " +
                              std::to_string(*settings.video.compressor) + " is not installed");
        }
        if (input.isScript()) {
            pictures = std::make_unique<ScriptPictureSource>(input.script());
        } else {
            pictures = std::make_unique<AviPictureSource>(input.path(), input.videoStream(),
                                                          input.frameRate());
        }
        prefetched = std::make_unique<PrefetchedPictures>(*pictures, span.start, span.count);
        auto encode = std::make_unique<VideoEncodeFeed>(
            *prefetched, codecSettings(settings.video.codecState), span.start, span.count);
        framesDone = [feed = encode.get()] { return feed->framesDone(); };
        video = std::move(encode);
    }

    std::vector<std::unique_ptr<StreamFeed>> feeds;
    feeds.push_back(std::move(video));
    for (const auto& [number, stream] : settings.audio) {
        if (stream.source.kind != AudioSource::Kind::None) {
            feeds.push_back(std::make_unique<AudioCopyFeed>(
                openAudioReader(&input, stream.source, PacketReader::Chunks::AsStored), window));
        }
    }

    // Created only after every input feed has opened, so a failure opening an input does not
    // delete an existing target.
    OutputFile output(target, filesRead(input, settings));
    MediaWriter writer("avi", output.writingPath(), target);
    for (auto& feed : feeds) {
        feed->addTo(writer);
    }
    // Called after every feed has added its stream, so the file is opened knowing all of them.
    writer.open(commentsOf(input, settings.video));

    progress.begin(span.count);
    for (;;) {
        // Checked once per written packet, so a stop request ends the run within one packet.
        throwIfStopRequested();
        StreamFeed* earliest = nullptr;
        double earliestTime = 0;
        for (auto& feed : feeds) {
            const std::optional<double> time = feed->nextTime();
            // The strict comparison lets the earlier feed win a tie. Example: video at 1.0 s and
            // audio at 1.0 s writes the video first; audio streams tie in stream order.
            if (time && (!earliest || *time < earliestTime)) {
                earliest = feed.get();
                earliestTime = *time;
            }
        }
        // No feed has a packet left.
        if (!earliest) {
            break;
        }
        earliest->writeNext(writer);
        progress.update(framesDone());
    }
    // The file is finished before it is renamed into place, and the final progress line is printed
    // only after success.
    writer.finish();
    output.commit();
    progress.end();
}

} // namespace ombrel::vdub
