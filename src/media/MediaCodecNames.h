#pragma once

#include "source/MediaProperties.h"

#include <QString>

namespace ombrel::media {

// Readable names for FFmpeg's codec ids ("h264", "aac", "hdmv_pgs_subtitle"). The video names
// are English catalogue keys, as the AVI reader's codec names are: the Data panel shows their
// translations. A codec these tables lack is shown by FFmpeg's own long name for it, and by its
// id when FFmpeg has none.
QString videoCodecName(const QString& codecId);
QString audioCodecName(const QString& codecId);
QString subtitleCodecName(const QString& codecId);

// Whether a subtitle codec carries text, which can be burned in, or pictures. A codec FFmpeg
// does not describe as text counts as pictures: only text is ever offered for burning in.
SubtitleKind subtitleKind(const QString& codecId);

} // namespace ombrel::media
