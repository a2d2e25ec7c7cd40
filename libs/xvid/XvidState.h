#pragma once

#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace ombrel {

// The codec's state: what the program reads from the codec (platform/VideoCompressor.h) and the
// job-list runner sets on it again, carried through the job lists in Base64. It holds the whole
// configuration, so a state set on a codec replaces its registry settings completely.
//
// Layout, every number little-endian:
//
//   offset  size  content
//   0       4     "OXVS"
//   4       4     layout version, 1
//   8       4     number of bytes of the value list that follows (the blob's size less 16)
//   12      4     number of values
//   16      ...   the values, each:
//                   1 byte   type, numbered as the registry numbers them: 4 DWORD, 1 text, 3 bytes
//                   2 bytes  length of the name, then the name in UTF-8 (a registry value name)
//                   DWORD:   4 bytes
//                   text:    4-byte length, then the text in UTF-8
//                   bytes:   4-byte length, then the bytes
//
// Version 1 writes every value of XvidSettings::values(). A reader takes the values it knows and
// gives the others their defaults, so later versions that add values stay readable as long as
// the layout above holds; a new layout gets a new version number.
constexpr quint32 kXvidStateVersion = 1;

QByteArray xvidStateBlob(const XvidSettings& settings);

// The settings a state blob holds. Refused, with the reason in *error, when the blob is shorter
// or longer than it says, has another signature or layout version, or a value is cut short or of
// an unknown type.
std::optional<XvidSettings> xvidSettingsFromState(const QByteArray& blob, QString* error);

// The state as a job list's SetCompData line carries it: standard Base64 (A-Z, a-z, 0-9, "+",
// "/"), "=" padding, no line breaks. The program writes it and the runner reads it, both with
// these two, so that every state the one writes the other reads back byte for byte.
QByteArray xvidStateToBase64(const QByteArray& state);
// The bytes of such a text, which may also leave its padding out. Nothing when it is not Base64:
// a character outside the alphabet (a blank, a line break, a NUL), "=" signs that do not pad the
// text to a multiple of four characters or anything after them, or one character alone, which
// holds no byte (only the empty text stands for the empty state).
std::optional<QByteArray> xvidStateFromBase64(const QByteArray& text);

} // namespace ombrel
