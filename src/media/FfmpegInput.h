#pragma once

#include "avs/media/FfmpegSupport.h"
#include "media/ReadingLimit.h"
#include "source/ByteSource.h"

#include <QString>
#include <memory>

namespace ombrel::media {

// A container opened by FFmpeg over bytes the caller holds open. FFmpeg is handed the bytes, never
// a name: a path is not taken for a URL or a protocol ("concat:", "http:"), and a file that names
// other files or addresses (a playlist, a reference movie) gets nothing but its own bytes.
class FfmpegInput {
public:
    // Opens the container whose bytes `bytes` holds; `name` is only a hint for the format probe
    // (its extension). `limit` bounds every read until another is set. Nothing when FFmpeg
    // cannot open it; `error` then holds FFmpeg's error code.
    static std::unique_ptr<FfmpegInput> open(const ByteSource& bytes, const QString& name,
                                             const ReadingLimit& limit, int& error);
    ~FfmpegInput();

    FfmpegInput(const FfmpegInput&) = delete;
    FfmpegInput& operator=(const FfmpegInput&) = delete;

    AVFormatContext& format() const { return *format_; }
    // Bounds the reads from now on; `limit` must outlive them.
    void setLimit(const ReadingLimit& limit);
    const ReadingLimit& limit() const { return *limit_; }

private:
    FfmpegInput(const ByteSource& bytes, const ReadingLimit& limit)
        : bytes_(bytes), limit_(&limit) {}

    static int readBytes(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence);

    const ByteSource& bytes_;
    const ReadingLimit* limit_;
    std::uint64_t position_ = 0;
    AVIOContext* io_ = nullptr;
    avs::FormatContextHandle format_;
};

// FFmpeg's words for an error code ("Invalid data found when processing input").
QString ffmpegErrorWords(int code);

} // namespace ombrel::media
