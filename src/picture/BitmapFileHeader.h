#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ombrel {

class MessagesInfo;

// The start of a Windows bitmap file: "BM", then six little-endian 32-bit integers (file size,
// the two reserved words, offset of the pixels, size of the info header, width, height) and two
// 16-bit integers (planes, bit count). Nothing beyond the first 30 bytes is read.
struct BitmapFileHeader {
    qint32 width = 0;
    qint32 height = 0;
    quint16 planes = 0;
    quint16 bitCount = 0;
};

enum class BitmapProblem {
    None,
    Unreadable, // the file cannot be opened or read
    NotBitmap,  // it does not begin with "BM"
    TooShort,   // it begins with "BM" but ends within the header (or has fewer than 2 bytes)
};

struct BitmapReading {
    std::optional<BitmapFileHeader> header;
    BitmapProblem problem = BitmapProblem::None;
    QString reason; // for an unreadable file
};

BitmapReading readBitmapFileHeader(const QString& path);

// As above, telling the user what is wrong: "The file is not a valid bitmap!" as a warning, a
// file that cannot be read or ends too early as an error.
std::optional<BitmapFileHeader> readBitmapFileHeader(const QString& path, MessagesInfo& messages);

// The header's bit count as decimal text, its width, its height; the empty text or 0, after the
// message, for a file that is not a readable bitmap.
QString bitmapBitCount(const QString& path, MessagesInfo& messages);
int bitmapWidth(const QString& path, MessagesInfo& messages);
int bitmapHeight(const QString& path, MessagesInfo& messages);

} // namespace ombrel
