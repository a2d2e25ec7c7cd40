/*
 * Wraps an FFmpeg demuxer for one file. The constructor opens the file, optionally forcing a
 * demuxer and turning off parsing, reads the stream info and records each stream's index entry
 * count. select() then sets every other stream to be discarded. next() loops over av_read_frame,
 * skipping packets of other streams and counting those of the selected one.
 * readPacketsWereIndexed() compares that count with the count recorded at open.
 */
#include "vdubmod/PacketReader.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

PacketReader::PacketReader(const std::string& path, const std::string& format, Chunks chunks)
    : path_(checkedPath(path)) {
    const AVInputFormat* forced = nullptr;
    if (!format.empty()) {
        forced = av_find_input_format(format.c_str());
        if (!forced) {
            throw RunnerError("No reader for the format " + format);
        }
    }
    // The context is allocated here rather than by avformat_open_input, so that the no-parse flag
    // can be set before the file is opened.
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        throw RunnerError("Out of memory");
    }
    if (chunks == Chunks::AsStored) {
        context->flags |= AVFMT_FLAG_NOPARSE;
    }
    // avformat_open_input frees the context when it fails.
    const int opened = avformat_open_input(&context, path_.c_str(), forced, nullptr);
    if (opened < 0) {
        throw RunnerError("Cannot open \"" + path_ + "\": " + ffmpegErrorText(opened));
    }
    // context_ takes ownership only after a successful open; from here on every throw releases the
    // context through it.
    context_.reset(context);
    const int found = avformat_find_stream_info(context, nullptr);
    if (found < 0) {
        throw RunnerError("Cannot read \"" + path_ + "\": " + ffmpegErrorText(found));
    }
    // Recorded before any packet is read, because reading adds entries to a stream's index.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        indexedAtOpen_.push_back(avformat_index_get_entries_count(context->streams[i]));
    }
}

bool PacketReader::readPacketsWereIndexed() const {
    // False until select() has been called. Example: 100 entries at open; after 100 packets it is
    // true, after 101 it is false.
    return selected_ >= 0 && packetsRead_ <= indexedAtOpen_[std::size_t(selected_)];
}

std::vector<int> PacketReader::streamsOfType(AVMediaType type) const {
    std::vector<int> indices;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        if (context_->streams[i]->codecpar->codec_type == type) {
            indices.push_back(int(i));
        }
    }
    return indices;
}

void PacketReader::select(int index) {
    selected_ = index;
    packetsRead_ = 0;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        // Discarding lets the demuxer skip other streams' data; next() still filters by stream
        // index.
        context_->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

bool PacketReader::next(AVPacket* packet) {
    for (;;) {
        // Releases the previous contents, including a packet of another stream that was skipped,
        // before reading into it again.
        av_packet_unref(packet);
        const int read = av_read_frame(context_.get(), packet);
        if (read == AVERROR_EOF) {
            return false;
        }
        if (read < 0) {
            throw RunnerError("Cannot read \"" + path_ + "\": " + ffmpegErrorText(read));
        }
        // Packets of other streams are dropped and reading goes on, so callers only ever see the
        // selected stream and packetsRead_ counts only its packets.
        if (packet->stream_index == selected_) {
            ++packetsRead_;
            return true;
        }
    }
}

} // namespace ombrel::vdub
