/*
 * Feeds FFmpeg's demuxer from a ByteSource instead of a file. open builds a custom I/O context
 * whose read and seek callbacks move the input's own position, and it ties FFmpeg's interrupt
 * callback to a ReadingLimit. The FfmpegInput owns both the format and I/O contexts and is their
 * callbacks' opaque pointer. setLimit can swap the limit later, and the destructor closes the
 * format before freeing the I/O context.
 */
#include "media/FfmpegInput.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>

extern "C" {
#include <libavutil/mem.h>
}

namespace ombrel::media {

namespace {

constexpr int ioBufferSize = 64 * 1024;

// Whatever a container names besides itself stays unopened.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

} // namespace

QString ffmpegErrorWords(int code) {
    return QString::fromStdString(avs::ffmpegErrorText(code));
}

int FfmpegInput::readBytes(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<FfmpegInput*>(opaque);
    // The limit is checked on every read, so once it is reached, reading ends with AVERROR_EXIT,
    // even in the middle of the file.
    if (input.limit_->reached()) {
        return AVERROR_EXIT;
    }
    const std::uint64_t total = input.bytes_.size();
    // A position at or past the end, or a request that is not positive, reports end of file rather
    // than a read of zero bytes.
    if (input.position_ >= total || size <= 0) {
        return AVERROR_EOF;
    }
    // The count is the smaller of the request and what remains: at position 100 of 150 bytes, a 64
    // KiB request reads 50 bytes.
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::uint64_t(size), total - input.position_));
    if (!input.bytes_.read(input.position_, std::span<std::uint8_t>(buffer, count))) {
        return AVERROR(EIO);
    }
    input.position_ += count;
    return static_cast<int>(count);
}

std::int64_t FfmpegInput::seekBytes(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<FfmpegInput*>(opaque);
    const auto total = static_cast<std::int64_t>(input.bytes_.size());
    std::int64_t base = 0;
    // AVSEEK_FORCE is masked off, so a forced seek is handled like a plain one; AVSEEK_SIZE only
    // reports the size and leaves the position alone.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return total;
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(input.position_);
        break;
    case SEEK_END:
        base = total;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // An offset that would overflow or land before 0 is refused. A position past the end is
    // allowed, and the next read then reports end of file.
    if ((offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset) ||
        base + offset < 0) {
        return AVERROR(EINVAL);
    }
    input.position_ = static_cast<std::uint64_t>(base + offset);
    return base + offset;
}

std::unique_ptr<FfmpegInput> FfmpegInput::open(const ByteSource& bytes, const QString& name,
                                               const ReadingLimit& limit, int& error) {
    std::unique_ptr<FfmpegInput> input(new FfmpegInput(bytes, limit));
    // The buffer comes from FFmpeg's allocator because the I/O context takes it over and may
    // replace it, which is why the destructor frees io_->buffer rather than this pointer.
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    if (!buffer) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    input->io_ = avio_alloc_context(buffer, ioBufferSize, 0, input.get(), &FfmpegInput::readBytes,
                                    nullptr, &FfmpegInput::seekBytes);
    if (!input->io_) {
        av_free(buffer);
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    format->pb = input->io_;
    // AVFMT_FLAG_CUSTOM_IO keeps FFmpeg from closing this I/O context when the input closes; the
    // destructor frees it instead.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuseNestedOpen;
    format->interrupt_callback = {&ReadingLimit::interrupted,
                                  const_cast<ReadingLimit*>(input->limit_)};
    // The name only lends its extension to the probe; FFmpeg frees the context on failure.
    const QByteArray hint = QFileInfo(name).fileName().toUtf8();
    error = avformat_open_input(&format, hint.constData(), nullptr, nullptr);
    if (error < 0) {
        return nullptr;
    }
    input->format_.reset(format);
    return input;
}

void FfmpegInput::setLimit(const ReadingLimit& limit) {
    limit_ = &limit;
    if (format_) {
        format_->interrupt_callback.opaque = const_cast<ReadingLimit*>(limit_);
    }
}

FfmpegInput::~FfmpegInput() {
    // The format context first: it may still read through the I/O context while it closes.
    format_.reset();
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

} // namespace ombrel::media
