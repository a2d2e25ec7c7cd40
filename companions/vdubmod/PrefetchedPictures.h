#pragma once

#include "vdubmod/PictureSource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel::vdub {

// Fetches the pictures of [first, first + count) from another source on a thread of its own,
// a few frames ahead, so that decoding (the frame server, FFmpeg) runs while the codec
// compresses the frame before. Each picture is copied out of the source, whose pictures live
// only until its next call. picture() must be asked for first, first + 1, ... in turn.
class PrefetchedPictures : public PictureSource {
public:
    PrefetchedPictures(PictureSource& source, std::int64_t first, std::int64_t count);
    ~PrefetchedPictures() override;

    XvidEncoderFormat format() const override { return format_; }
    // Rethrows what the source threw for that frame.
    XvidPicture picture(std::int64_t n) override;

private:
    struct Copy {
        std::vector<unsigned char> planes[3];
        int stride[3] = {0, 0, 0};
    };

    void fetch();
    Copy copyOf(const XvidPicture& picture) const;

    static constexpr std::size_t kAhead = 3;

    PictureSource& source_;
    XvidEncoderFormat format_;
    std::int64_t first_;
    std::int64_t count_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Copy> ready_;
    std::exception_ptr failure_;
    bool stopping_ = false;
    bool done_ = false;

    Copy current_; // the picture handed out last
    std::thread worker_;
};

} // namespace ombrel::vdub
