#pragma once

#include "cli/UserHome.h"
#include "source/TestClips.h"

#include <gtest/gtest.h>

namespace ombrel::test {

// The suites here run whole jobs on one generated clip, MPEG-4 video of `Seconds` at 25 frames a
// second with MP3 sound, made once a suite and removed after it; each test has a home of its own.
template <int Seconds, class Base = testing::Test> class SharedClipSuite : public Base {
protected:
    static void SetUpTestSuite() { makeClip("clip.avi"); }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
    }
    static void makeClip(const QString& name) {
        clips = new ClipFolder;
        clip = clips->generate(name, noisyPicture(Seconds, 25) + sineTone(Seconds) +
                                         QStringList{"-c:v", "mpeg4", "-q:v", "3", "-c:a",
                                                     "libmp3lame", "-b:a", "128k"});
    }

    static inline ClipFolder* clips = nullptr;
    static inline QString clip;
    UserHome home;
};

} // namespace ombrel::test
