/*
 * Every buffer of a pool has the same size: each plane's rows are padded to 64 bytes, and the
 * planes are laid one after another. acquire() reuses a buffer from the shelf or allocates one,
 * and wraps it so that the last holder's release pushes it back onto the shelf. Each buffer
 * reaches the shelf through a weak pointer, so a buffer that outlives the pool is freed instead.
 */
#include "avs/frame/FramePool.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <mutex>
#include <new>
#include <vector>

namespace ombrel::avs {

namespace {

// Rows start on 64-byte boundaries, which every SIMD path of the scalers likes; the scalers'
// vector code may also write a little past the last pixel, which the padding after the last
// row absorbs.
constexpr int kAlignment = 64;
constexpr std::size_t kPadding = 64;

int aligned(int bytes) {
    // Rounds up to a multiple of 64: 100 becomes 128, and 64 stays 64.
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

struct FramePool::Shelf {
    std::mutex mutex;
    std::vector<std::uint8_t*> free;

    ~Shelf() {
        for (std::uint8_t* buffer : free) {
            av_free(buffer);
        }
    }
};

FramePool::FramePool(PixelFormat format, int width, int height)
    : shelf_(std::make_shared<Shelf>()) {
    layout_.format = format;
    layout_.width = width;
    layout_.height = height;
    std::size_t offset = 0;
    for (int plane = 0; plane < layout_.planeCount(); ++plane) {
        // For Yuv420p 100x50, the Y rows take 128 bytes over 50 rows (6400), and U and V take 64
        // bytes over 25 rows (1600 each), so bufferSize_ is 9600.
        layout_.linesize[plane] = aligned(layout_.planeWidthInBytes(plane));
        offset += static_cast<std::size_t>(layout_.linesize[plane]) * layout_.planeHeight(plane);
    }
    bufferSize_ = offset;
}

FramePool::~FramePool() = default;

std::shared_ptr<Frame> FramePool::acquire() {
    std::uint8_t* buffer = nullptr;
    {
        std::lock_guard lock(shelf_->mutex);
        if (!shelf_->free.empty()) {
            buffer = shelf_->free.back();
            shelf_->free.pop_back();
        }
    }
    if (!buffer) {
        // The kPadding bytes beyond the planes absorb the scalers' writes past the last pixel.
        buffer = static_cast<std::uint8_t*>(av_malloc(bufferSize_ + kPadding));
        if (!buffer) {
            throw std::bad_alloc();
        }
    }
    std::weak_ptr<Shelf> home = shelf_;
    std::shared_ptr<std::uint8_t> storage(buffer, [home](std::uint8_t* returned) {
        // Once the pool is gone, no one can reuse the buffer, so it is freed here.
        if (auto shelf = home.lock()) {
            std::lock_guard lock(shelf->mutex);
            shelf->free.push_back(returned);
        } else {
            av_free(returned);
        }
    });

    auto frame = std::make_shared<Frame>();
    frame->image = layout_;
    std::uint8_t* next = buffer;
    for (int plane = 0; plane < layout_.planeCount(); ++plane) {
        // The planes are laid out in the same order and sizes that the constructor used to compute
        // bufferSize_.
        frame->image.data[plane] = next;
        next += static_cast<std::size_t>(layout_.linesize[plane]) * layout_.planeHeight(plane);
    }
    frame->storage = std::move(storage);
    return frame;
}

} // namespace ombrel::avs
