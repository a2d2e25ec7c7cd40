/*
 * Sets FFmpeg's process-wide log level to quiet, so it prints nothing.
 */
#include "media/MediaLibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace ombrel {

void quietenMediaLibrary() {
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace ombrel
