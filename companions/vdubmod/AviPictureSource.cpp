/*
 * Decodes an AVI video stream with FFmpeg and hands out pictures by frame number, in the layout
 * the Xvid encoder takes. The constructor opens the decoder and fixes the encoder format from the
 * stream's pixel format. picture() then steps forward through decodeNext(), which feeds packets
 * and numbers each decoded frame by its timestamp. Two frames are held: current_, the one
 * returned, and pending_, the next one decoded, so a number that falls in a gap (a dropped frame)
 * gets the picture before it. Frames not in the chosen format or size are converted into
 * converted_ through a cached scaler.
 */
#include "vdubmod/AviPictureSource.h"

#include "vdubmod/RunnerError.h"

#include <algorithm>
#include <utility>

namespace ombrel::vdub {

namespace {

bool isPlanar420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// Packed BGR, with or without alpha, stays packed; every other format, 4:2:0 included, goes to the
// encoder as 4:2:0.
XvidInputFormat codecInputFor(int format) {
    if (format == AV_PIX_FMT_BGR24) {
        return XvidInputFormat::Bgr24;
    }
    if (format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_BGR0) {
        return XvidInputFormat::Bgr32;
    }
    return XvidInputFormat::Yuv420;
}

AVPixelFormat pixelFormatOf(XvidInputFormat input) {
    switch (input) {
    case XvidInputFormat::Bgr24:
        return AV_PIX_FMT_BGR24;
    case XvidInputFormat::Bgr32:
        return AV_PIX_FMT_BGRA;
    case XvidInputFormat::Yuv420:
        break;
    }
    return AV_PIX_FMT_YUV420P;
}

} // namespace

AviPictureSource::AviPictureSource(const std::string& path, int videoStream, AVRational frameRate)
    : reader_(path, {}, PacketReader::Chunks::AsStored) {
    reader_.select(videoStream);
    const AVCodecParameters* parameters = reader_.stream()->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        throw RunnerError("No decoder for the video of \"" + path + "\"");
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) {
        throw RunnerError("Out of memory");
    }
    const std::string what = "Cannot decode the video of \"" + path + "\"";
    checkFfmpeg(avcodec_parameters_to_context(decoder_.get(), parameters), what);
    // The decoder's timestamps are then in the stream's ticks, which for an AVI are frames, so
    // decodeNext can use them as frame numbers.
    decoder_->pkt_timebase = reader_.stream()->time_base;
    // Zero lets FFmpeg choose the number of decoding threads.
    decoder_->thread_count = 0;
    checkFfmpeg(avcodec_open2(decoder_.get(), codec, nullptr), what);

    format_.width = parameters->width;
    format_.height = parameters->height;
    format_.rateNumerator = quint32(frameRate.num);
    format_.rateDenominator = quint32(frameRate.den);
    format_.input = codecInputFor(parameters->format);
    format_.bottomUp = false;
}

bool AviPictureSource::decodeNext() {
    for (;;) {
        const int received = avcodec_receive_frame(decoder_.get(), pending_.get());
        if (received == 0) {
            const std::int64_t stamp = pending_->best_effort_timestamp;
            // A frame's number is its timestamp, but never below one past the previous frame, so
            // numbers keep growing; frames without a timestamp are numbered in sequence. E.g.
            // previous 4, stamp 7 gives 7 (5 and 6 were dropped), while stamp 3 gives 5.
            const std::int64_t sequential = decodedCount_ == 0 ? 0 : pendingIndex_ + 1;
            pendingIndex_ = stamp == AV_NOPTS_VALUE ? sequential : std::max(stamp, sequential);
            ++decodedCount_;
            hasPending_ = true;
            return true;
        }
        if (received == AVERROR_EOF) {
            ended_ = true;
            return false;
        }
        // EAGAIN only means the decoder wants another packet; any other error throws.
        if (received != AVERROR(EAGAIN)) {
            checkFfmpeg(received, "Cannot decode the video of \"" + reader_.path() + "\"");
        }
        // After the flush packet no more input can be given, so a decoder still asking for some
        // has nothing left.
        if (draining_) {
            ended_ = true;
            return false;
        }
        if (reader_.next(packet_.get())) {
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                checkFfmpeg(sent, "Cannot decode the video of \"" + reader_.path() + "\"");
            }
        } else {
            // A null packet flushes the decoder, which then gives up its buffered frames before
            // reporting EOF.
            avcodec_send_packet(decoder_.get(), nullptr);
            draining_ = true;
        }
    }
}

XvidPicture AviPictureSource::picture(std::int64_t n) {
    for (;;) {
        // Frames move from pending to current until the pending one is past n. E.g. frames stamped
        // 0, 1 and 4 with n = 2: frame 1 becomes current, frame 4 waits in pending, and frame 1 is
        // returned for the dropped frame 2. There is no going back: a number below the current
        // picture's gets the current picture.
        if (!hasPending_ && (ended_ || !decodeNext())) {
            break;
        }
        // The first picture is always taken, even when its number is above n, so a stream whose
        // first stamp is late still has a picture for frame 0.
        if (pendingIndex_ > n && hasCurrent_) {
            break;
        }
        std::swap(current_, pending_);
        currentIndex_ = pendingIndex_;
        hasCurrent_ = true;
        hasPending_ = false;
        // pending_ now holds the previous current frame; its buffers are let go before it is
        // decoded into again.
        av_frame_unref(pending_.get());
        if (pendingIndex_ >= n) {
            break;
        }
    }
    if (!hasCurrent_) {
        throw RunnerError("The video of \"" + reader_.path() + "\" has no picture");
    }
    // Past the last picture only dropped frames may follow, and only in a file with its index.
    if (ended_ && !hasPending_ && n > currentIndex_ && !reader_.readPacketsWereIndexed()) {
        throw RunnerError("The video of \"" + reader_.path() + "\" ends at frame " +
                          std::to_string(currentIndex_ + 1) +
                          ": the file is damaged or incomplete");
    }
    // The planes point into frames this object owns, so they hold only until the next call.
    return pictureOf(current_.get());
}

XvidPicture AviPictureSource::pictureOf(const AVFrame* frame) {
    const AVPixelFormat wanted = pixelFormatOf(format_.input);
    // Full-range 4:2:0 has the same plane layout as YUV420P, so it goes out without conversion.
    const bool direct =
        (wanted == AV_PIX_FMT_YUV420P && isPlanar420(frame->format)) || frame->format == wanted;
    const AVFrame* source = frame;
    if (!direct || frame->width != format_.width || frame->height != format_.height) {
        // The format and size are fixed at construction, so this buffer is allocated once and then
        // reused.
        if (!converted_) {
            converted_ = newFrame();
            converted_->format = wanted;
            converted_->width = format_.width;
            converted_->height = format_.height;
            checkFfmpeg(av_frame_get_buffer(converted_.get(), 0), "Out of memory");
        }
        // The cached context is reused while the source size and format stay the same; release()
        // hands it over so that a replaced context is freed there.
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), frame->width, frame->height, AVPixelFormat(frame->format),
            format_.width, format_.height, wanted, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!scaler_) {
            throw RunnerError("Cannot convert the pictures of \"" + reader_.path() + "\"");
        }
        sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, converted_->data,
                  converted_->linesize);
        source = converted_.get();
    }
    XvidPicture picture;
    // 4:2:0 has three planes; packed BGR has one.
    const int planes = wanted == AV_PIX_FMT_YUV420P ? 3 : 1;
    for (int i = 0; i < planes; ++i) {
        picture.data[i] = source->data[i];
        picture.stride[i] = source->linesize[i];
    }
    return picture;
}

} // namespace ombrel::vdub
