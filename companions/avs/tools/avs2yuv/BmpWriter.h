#pragma once

#include "avs/api/FrameServer.h"

#include <string>

namespace ombrel::avs {

// Saves a Bgr24BottomUp frame as a 24-bit Windows bitmap file.
bool writeBmp(const std::string& path, const FrameView& frame, std::string& error);

} // namespace ombrel::avs
