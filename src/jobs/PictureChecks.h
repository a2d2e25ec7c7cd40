#pragma once

#include <QString>

namespace ombrel {

class MessagesInfo;

// The two checks made before borders or a logo are used (on "Add to queue" and before a preview),
// on the output frame of `width` × `height`. Each returns whether the command goes on.

// Borders on a picture narrower than 1.3:1 make it taller still: the user is asked first.
bool bordersCheck(MessagesInfo& messages, int width, int height);

// A logo as wide or as high as the frame, or wider or higher, is refused with a warning; so is a
// file that is not a bitmap. The height of a bitmap stored top row first counts by its size.
bool logoSizeCheck(MessagesInfo& messages, const QString& bitmapPath, int width, int height);

} // namespace ombrel
