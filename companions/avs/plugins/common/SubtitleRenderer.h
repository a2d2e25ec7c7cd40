#pragma once

#include "SubtitleTrack.h"

#include "avs/plugin/OmbrelAvsPlugin.h"

#include <string>

typedef struct ass_renderer ASS_Renderer;
typedef struct ass_image ASS_Image;

namespace ombrel::avs::plugins {

// Draws a subtitle file's text onto pictures of one size with libass, with the styles the file
// gives (or FFmpeg's default style for formats without styles), looking fonts up through
// fontconfig.
class SubtitleRenderer {
public:
    // Throws std::runtime_error naming the file when it cannot be read.
    SubtitleRenderer(const std::string& path, const SubtitleSourceOptions& options, int width,
                     int height);
    ~SubtitleRenderer();
    SubtitleRenderer(const SubtitleRenderer&) = delete;
    SubtitleRenderer& operator=(const SubtitleRenderer&) = delete;

    // Draws what shows at `milliseconds` onto `picture` (OMBREL_AVS_YUV420P or _RGB32).
    void render(long long milliseconds, int format, const OmbrelAvsPicture& picture);

private:
    ASS_Library* library_ = nullptr;
    ASS_Renderer* renderer_ = nullptr;
    ASS_Track* track_ = nullptr;
    int width_;
    int height_;
};

// Blends libass's coverage images onto a picture (exposed for tests).
void blendSubtitleImages(const ASS_Image* images, int format, const OmbrelAvsPicture& picture,
                         int width, int height);

} // namespace ombrel::avs::plugins
