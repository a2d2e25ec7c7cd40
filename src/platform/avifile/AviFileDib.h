#pragma once

#include "avs/api/FrameServer.h"
#include "platform/avifile/AviFile.h"

#include <optional>

namespace ombrel {

// The format a frame decoder delivers for a request: the wanted header when it is one the
// decoders can fill (BI_RGB, 24 or 32 bits, the stream's size, either row order), the 24-bit
// bottom-up default when none is wanted, nothing otherwise.
std::optional<BitmapInfoHeader> deliverableFormat(const BitmapInfoHeader* wanted, int width,
                                                  int height);

// A frame in `format` (BI_RGB, 24 or 32 bits) from a picture in the frame server's layout for
// that bit count (Bgr24BottomUp for 24 bits, Rgb32 for 32).
DecodedFrame decodedFrame(const BitmapInfoHeader& format, const avs::FrameView& frame);

} // namespace ombrel
