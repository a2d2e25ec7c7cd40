/*
 * Wraps FFmpeg's AVI muxer for a single MPEG-4 video stream whose frames arrive already
 * compressed. open() builds the output context and its one stream, opens the file and writes the
 * header. write() then wraps each frame in a packet whose time stamp is its position in the
 * sequence, and close() writes the trailer with the index. The destructor releases the file and
 * the context whether or not close() ran. Every failure leaves its reason in error_.
 */
#include "xvid/encode/AviVideoWriter.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace ombrel {

namespace {

// FFmpeg's text for an error code, used in every message below.
QString ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

} // namespace

// avformat_free_context does not close the I/O handle, so pb is closed first. When close() was
// never called, the file keeps no trailer.
AviVideoWriter::~AviVideoWriter() {
    if (context_) {
        if (context_->pb) {
            avio_closep(&context_->pb);
        }
        avformat_free_context(context_);
    }
}

bool AviVideoWriter::open(const QString& path, int width, int height, quint32 rateNumerator,
                          quint32 rateDenominator, quint32 fourcc) {
    const QByteArray file = QFile::encodeName(path);
    // The "avi" muxer is named outright, so the path's extension does not choose the format.
    int result = avformat_alloc_output_context2(&context_, nullptr, "avi", file.constData());
    if (result < 0 || !context_) {
        error_ = QStringLiteral("No AVI writer: %1").arg(ffmpegError(result));
        return false;
    }
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream) {
        error_ = QStringLiteral("No AVI video stream.");
        return false;
    }
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MPEG4;
    stream->codecpar->codec_tag = fourcc;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    // The time base is one frame. At 25/1 frames a second it is 1/25, so frame n gets pts n.
    stream->time_base = AVRational{int(rateDenominator), int(rateNumerator)};
    stream->avg_frame_rate = AVRational{int(rateNumerator), int(rateDenominator)};
    result = avio_open(&context_->pb, file.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error_ = QStringLiteral("%1 cannot be written: %2").arg(path, ffmpegError(result));
        return false;
    }
    result = avformat_write_header(context_, nullptr);
    if (result < 0) {
        error_ = QStringLiteral("The AVI header cannot be written: %1").arg(ffmpegError(result));
        return false;
    }
    headerWritten_ = true;
    return true;
}

bool AviVideoWriter::write(const QByteArray& frame, bool keyFrame) {
    AVPacket* packet = av_packet_alloc();
    int result = av_new_packet(packet, int(frame.size()));
    if (result >= 0) {
        if (!frame.isEmpty()) {
            memcpy(packet->data, frame.constData(), size_t(frame.size()));
        }
        packet->stream_index = 0;
        // AVI keeps no time stamps: frame n is simply the n-th chunk.
        packet->pts = packet->dts = frames_++;
        // One tick of the time base set in open(), that is, one frame.
        packet->duration = 1;
        packet->flags = keyFrame ? AV_PKT_FLAG_KEY : 0;
        result = av_write_frame(context_, packet);
    }
    av_packet_free(&packet);
    if (result < 0) {
        error_ = QStringLiteral("A frame cannot be written: %1").arg(ffmpegError(result));
        return false;
    }
    return true;
}

bool AviVideoWriter::close() {
    if (!context_ || !headerWritten_) {
        return false;
    }
    const int result = av_write_trailer(context_);
    // Cleared before the result is checked, so a second close() returns false and does not write
    // another trailer.
    headerWritten_ = false;
    if (result < 0) {
        error_ = QStringLiteral("The AVI index cannot be written: %1").arg(ffmpegError(result));
        return false;
    }
    return true;
}

} // namespace ombrel
