// The one symbol libombrel-avs.so exports.

#include "avs/server/FrameServerImpl.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" __attribute__((visibility("default"))) ombrel::avs::FrameServer*
ombrel_avs_create_frame_server(int interfaceVersion) {
    if (interfaceVersion != ombrel::avs::kFrameServerInterfaceVersion) {
        return nullptr;
    }
    // FFmpeg's informational chatter would land on the host program's terminal for every
    // script opened; errors still show.
    if (av_log_get_level() == AV_LOG_INFO) {
        av_log_set_level(AV_LOG_ERROR);
    }
    try {
        return new ombrel::avs::FrameServerImpl;
    } catch (...) {
        return nullptr;
    }
}
