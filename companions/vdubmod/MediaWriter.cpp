#include "vdubmod/MediaWriter.h"

#include "vdubmod/RunnerError.h"

namespace ombrel::vdub {

MediaWriter::MediaWriter(const char* format, std::string path, std::string shownName)
    : path_(std::move(path)), what_("Cannot write \"" + shownName + "\"") {
    checkFfmpeg(avformat_alloc_output_context2(&context_, nullptr, format, path_.c_str()), what_);
    // Without this the muxer puts its own name into the INFO list as "ISFT".
    context_->flags |= AVFMT_FLAG_BITEXACT;
}

MediaWriter::~MediaWriter() {
    if (context_) {
        if (context_->pb) {
            avio_closep(&context_->pb);
        }
        avformat_free_context(context_);
    }
}

int MediaWriter::addStream(const AVCodecParameters* parameters, AVRational timeBase) {
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream) {
        throw RunnerError("Out of memory");
    }
    checkFfmpeg(avcodec_parameters_copy(stream->codecpar, parameters), what_);
    // An AVI keeps the stream's own four-character code unless it names another codec than
    // the stream's; other formats choose their own.
    unsigned int known = 0;
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(),
                                      avformat_get_riff_audio_tags(), nullptr};
    if (std::string(context_->oformat->name) != "avi" ||
        (parameters->codec_tag != 0 &&
         av_codec_get_id(tags, parameters->codec_tag) != parameters->codec_id &&
         av_codec_get_tag2(tags, parameters->codec_id, &known))) {
        stream->codecpar->codec_tag = 0;
    }
    stream->time_base = timeBase;
    lastDts_.push_back(AV_NOPTS_VALUE);
    return stream->index;
}

void MediaWriter::open(const std::vector<std::pair<std::string, std::string>>& comments) {
    for (const auto& [id, text] : comments) {
        av_dict_set(&context_->metadata, id.c_str(), text.c_str(), 0);
    }
    checkFfmpeg(avio_open(&context_->pb, path_.c_str(), AVIO_FLAG_WRITE), what_);
    AVDictionary* options = nullptr;
    if (std::string(context_->oformat->name) == "wav") {
        av_dict_set(&options, "rf64", "auto", 0);
    }
    const int written = avformat_write_header(context_, &options);
    av_dict_free(&options);
    checkFfmpeg(written, what_);
    headerWritten_ = true;
}

AVRational MediaWriter::streamTimeBase(int index) const {
    return context_->streams[index]->time_base;
}

void MediaWriter::write(AVPacket* packet) {
    // The muxer refuses a timestamp that does not grow; rounding into the stream's time base
    // can make two close ones equal.
    std::int64_t& last = lastDts_[std::size_t(packet->stream_index)];
    if (packet->dts != AV_NOPTS_VALUE) {
        if (last != AV_NOPTS_VALUE && packet->dts <= last) {
            packet->dts = last + 1;
        }
        packet->pts = packet->dts;
        last = packet->dts;
    }
    checkFfmpeg(av_interleaved_write_frame(context_, packet), what_);
}

void MediaWriter::finish() {
    if (finished_ || !headerWritten_) {
        return;
    }
    checkFfmpeg(av_write_trailer(context_), what_);
    finished_ = true;
    const int closed = avio_closep(&context_->pb);
    checkFfmpeg(closed, what_);
}

} // namespace ombrel::vdub
