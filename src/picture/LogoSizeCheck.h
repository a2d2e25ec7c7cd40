#pragma once

#include <QString>

namespace ombrel {

class MessagesInfo;

// Made before a logo goes into a script: a logo as wide or as high as the W × H frame, or larger,
// is refused with a warning (a top-down bitmap's negative height counts as its size). A file that
// is not a readable bitmap is refused too, after the reader's own message: the plug-in could not
// draw it. True when the command goes on; an empty path (no logo) always goes on.
bool logoSizeCheck(const QString& logoPath, int width, int height, MessagesInfo& messages);

} // namespace ombrel
