/*
 * Turns a subtitle file into a libass track along one of two paths. The file is read whole, up to
 * 64 MiB. If its first 4096 bytes contain "[script info]" in any case, libass parses the text
 * itself, in the code page codePageFor picks. Otherwise decodeInto fills a new empty track through
 * FFmpeg. The demuxer comes from textSubtitleFormat or from FFmpeg's probing, and the first
 * subtitle stream is decoded into ASS lines, each added as an event timed in milliseconds.
 * Refusals throw std::runtime_error naming the file.
 */
#include "SubtitleTrack.h"

#include "TextEncoding.h"
#include "TextSubtitleFormat.h"

extern "C" {
#include <ass/ass.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ombrel::avs::plugins {

namespace {

// Subtitle files are small; anything larger is not one.
constexpr std::size_t kMaxSubtitleBytes = 64 << 20;

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("the subtitles \"" + path + "\" cannot be read");
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.size() > kMaxSubtitleBytes) {
        throw std::runtime_error("\"" + path + "\" is too large to be a subtitle file");
    }
    return text;
}

// substr keeps the whole text when it is shorter than 4096 bytes; a header that begins later sends
// the file down the FFmpeg path.
bool looksLikeSsa(const std::string& text) {
    std::string head = text.substr(0, 4096);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.find("[script info]") != std::string::npos;
}

// Deleters for decodeInto's unique_ptrs, so the FFmpeg objects are released on every throw.
struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct DecoderFreer {
    void operator()(AVCodecContext* decoder) const { avcodec_free_context(&decoder); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

void decodeInto(ASS_Track* track, const std::string& path, const std::string& text,
                const SubtitleSourceOptions& options) {
    const auto refuse = [&](const std::string& why) {
        return std::runtime_error("the subtitles \"" + path + "\" cannot be read: " + why);
    };
    AVDictionary* formatOptions = nullptr;
    // Frame-numbered formats count in this rate only when one is given.
    if (!options.frameRate.empty()) {
        av_dict_set(&formatOptions, "subfps", options.frameRate.c_str(), 0);
    }
    const std::string formatName = textSubtitleFormat(text);
    const AVInputFormat* demuxer =
        formatName.empty() ? nullptr : av_find_input_format(formatName.c_str());
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, path.c_str(), demuxer, &formatOptions);
    av_dict_free(&formatOptions);
    if (opened < 0) {
        throw refuse("they are in no subtitle format known here");
    }
    // Owned only after a successful open, because a failed avformat_open_input frees the context
    // itself.
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        throw refuse("their streams cannot be read");
    }
    // Only the first subtitle stream is read; any later ones are ignored.
    int streamIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            streamIndex = static_cast<int>(i);
            break;
        }
    }
    if (streamIndex < 0) {
        throw refuse("they hold no subtitles");
    }
    const AVStream* stream = format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    // Codecs without the text-subtitle property are refused, since only ASS text lines are handed
    // to libass below.
    if (!codec || avcodec_descriptor_get(codec->id) == nullptr ||
        !(avcodec_descriptor_get(codec->id)->props & AV_CODEC_PROP_TEXT_SUB)) {
        throw refuse("they are not text subtitles");
    }
    std::unique_ptr<AVCodecContext, DecoderFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    decoder->pkt_timebase = stream->time_base;
    AVDictionary* codecOptions = nullptr;
    // sub_charenc makes the decoder convert from this code page; an empty code page means the text
    // is already UTF-8, as codePageFor decides.
    const std::string codePage = codePageFor(text, options.charset);
    if (!codePage.empty()) {
        av_dict_set(&codecOptions, "sub_charenc", codePage.c_str(), 0);
    }
    const int decoderOpened = avcodec_open2(decoder.get(), codec, &codecOptions);
    av_dict_free(&codecOptions);
    if (decoderOpened < 0) {
        throw refuse("their text cannot be decoded");
    }
    // The decoder's ASS header carries the default style; it goes to the track before the events
    // so that their style names resolve against it.
    if (decoder->subtitle_header) {
        ass_process_codec_private(track, reinterpret_cast<char*>(decoder->subtitle_header),
                                  decoder->subtitle_header_size);
    }
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            AVSubtitle subtitle{};
            int got = 0;
            if (avcodec_decode_subtitle2(decoder.get(), &subtitle, &got, packet.get()) >= 0 &&
                got) {
                // pts is in AV_TIME_BASE units (microseconds) and becomes milliseconds, then
                // start_display_time, already in milliseconds, is added: pts 12,500,000 with
                // start_display_time 0 gives 12500, and end_display_time 3000 gives a duration of
                // 3000.
                const long long start = av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, {1, 1000}) +
                                        subtitle.start_display_time;
                const long long duration =
                    static_cast<long long>(subtitle.end_display_time) - subtitle.start_display_time;
                // Each rect with ASS text becomes its own event with the same timing; rects
                // without text are skipped.
                for (unsigned i = 0; i < subtitle.num_rects; ++i) {
                    const char* line = subtitle.rects[i]->ass;
                    if (line) {
                        ass_process_chunk(track, const_cast<char*>(line),
                                          static_cast<int>(std::strlen(line)), start, duration);
                    }
                }
                avsubtitle_free(&subtitle);
            }
        }
        av_packet_unref(packet.get());
    }
}

} // namespace

ASS_Track* loadSubtitleTrack(ASS_Library* library, const std::string& path,
                             const SubtitleSourceOptions& options) {
    std::string text = readWhole(path);
    if (looksLikeSsa(text)) {
        const std::string codePage = codePageFor(text, options.charset);
        ASS_Track* track =
            ass_read_memory(library, text.data(), text.size(),
                            codePage.empty() ? nullptr : const_cast<char*>(codePage.c_str()));
        if (!track) {
            throw std::runtime_error("the subtitles \"" + path + "\" cannot be read as SSA/ASS");
        }
        return track;
    }
    ASS_Track* track = ass_new_track(library);
    if (!track) {
        throw std::bad_alloc();
    }
    try {
        decodeInto(track, path, text, options);
    } catch (...) {
        ass_free_track(track);
        throw;
    }
    return track;
}

} // namespace ombrel::avs::plugins
