#include "avs/clip/ReadAheadClip.h"

#include "avs/frame/FramePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ombrel::avs {
namespace {

// A stand-in for the steps below the read-ahead: every pixel of frame n is n, it notes which
// frames it was asked for and on which threads, and it fails on the frames it is told to.
class NumberedClip : public VideoClip {
public:
    explicit NumberedClip(int frameCount, std::set<int> failing = {})
        : VideoClip(properties(frameCount), nullptr), failing_(std::move(failing)),
          pool_(PixelFormat::Rgb32, 8, 2) {}

    FramePtr frame(int n) override {
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(n);
            threads_.insert(std::this_thread::get_id());
        }
        if (failing_.count(n)) {
            throw FrameError("frame " + std::to_string(n) + " is damaged");
        }
        std::shared_ptr<Frame> picture = pool_.acquire();
        for (int row = 0; row < picture->image.height; ++row) {
            std::memset(picture->image.data[0] + row * picture->image.linesize[0], n,
                        picture->image.planeWidthInBytes(0));
        }
        return picture;
    }

    std::vector<int> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::set<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    static VideoProperties properties(int frameCount) {
        VideoProperties video;
        video.width = 8;
        video.height = 2;
        video.format = PixelFormat::Rgb32;
        video.frameCount = frameCount;
        return video;
    }

    std::set<int> failing_;
    FramePool pool_;
    std::mutex mutex_;
    std::vector<int> asked_;
    std::set<std::thread::id> threads_;
};

bool waitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void expectFrameShows(const FramePtr& picture, int n, const std::string& name) {
    ASSERT_TRUE(picture) << name;
    for (int row = 0; row < picture->image.height; ++row) {
        for (int x = 0; x < picture->image.planeWidthInBytes(0); ++x) {
            ASSERT_EQ(picture->image.data[0][row * picture->image.linesize[0] + x], n)
                << name << ", frame " << n;
        }
    }
}

TEST(ReadAheadClip, ServesEveryFrameAskedForInAnyOrderMadeOnOneThreadOfItsOwn) {
    const struct {
        const char* name;
        std::vector<int> order;
    } cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"jumps and steps back", {5, 2, 3, 9, 0, 1, 1, 8}},
        {"the same frame again", {4, 4, 4, 5}},
        {"the last frame, then the first", {9, 0}},
    };
    for (const auto& c : cases) {
        auto child = std::make_shared<NumberedClip>(10);
        std::vector<FramePtr> served;
        {
            ReadAheadClip clip(child);
            EXPECT_EQ(clip.video().frameCount, 10) << c.name;
            for (int n : c.order) {
                served.push_back(clip.frame(n));
            }
            // Frames handed out stay valid however far the thread has gone since.
            for (std::size_t i = 0; i < served.size(); ++i) {
                expectFrameShows(served[i], c.order[i], c.name);
            }
        }
        // Each frame served after the previous one was asked for was made ahead or on request;
        // none of it on the caller's thread.
        const std::set<std::thread::id> threads = child->threads();
        ASSERT_EQ(threads.size(), 1u) << c.name;
        EXPECT_NE(*threads.begin(), std::this_thread::get_id()) << c.name;
        // Nothing past the last frame is ever asked for.
        for (int n : child->asked()) {
            EXPECT_LT(n, 10) << c.name;
        }
    }
}

TEST(ReadAheadClip, MakesTheNextFrameBeforeItIsAskedFor) {
    auto child = std::make_shared<NumberedClip>(5);
    ReadAheadClip clip(child);
    expectFrameShows(clip.frame(2), 2, "frame 2");
    EXPECT_TRUE(waitFor([&] { return child->asked() == std::vector<int>{2, 3}; }));
    expectFrameShows(clip.frame(3), 3, "frame 3");
    // Frame 3 came from the read-ahead, not from a second request.
    EXPECT_TRUE(waitFor([&] { return child->asked() == std::vector<int>{2, 3, 4}; }));
    expectFrameShows(clip.frame(4), 4, "frame 4");
    EXPECT_EQ(child->asked(), (std::vector<int>{2, 3, 4}));
}

TEST(ReadAheadClip, ReportsAFailureOnlyForTheFrameAskedForAndTriesItAgain) {
    auto child = std::make_shared<NumberedClip>(6, std::set<int>{3});
    ReadAheadClip clip(child);
    // Frame 2's read-ahead of frame 3 fails unseen.
    expectFrameShows(clip.frame(2), 2, "frame 2");
    EXPECT_TRUE(waitFor([&] { return child->asked().size() == 2; }));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            clip.frame(3);
            ADD_FAILURE() << "frame 3 was served, attempt " << attempt;
        } catch (const FrameError& error) {
            EXPECT_STREQ(error.what(), "frame 3 is damaged");
        }
    }
    expectFrameShows(clip.frame(4), 4, "frame 4 after the failure");
    expectFrameShows(clip.frame(5), 5, "the last frame");
}

} // namespace
} // namespace ombrel::avs
