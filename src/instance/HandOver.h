#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The message a second start of the program sends to the running one: the paths it was started
// with, already made absolute, so the receiver never resolves a name in its own current folder.
//
// Every number is big-endian:
//
//   "OmbH"                  4 bytes, the magic
//   version                 2 bytes, handOverVersion
//   message length          4 bytes, the whole message, these header bytes included
//   path count              4 bytes
//   per path: byte length   4 bytes, then the path's UTF-8 bytes
//
// The receiver reads bytes from another process, so it trusts nothing: a message that is
// damaged, cut short, longer than it says, of another version, larger than maxHandOverBytes, with
// more than maxHandOverPaths paths, or with a path that is not absolute, not UTF-8 or holds a zero
// byte is refused as a whole.
namespace ombrel::instance {

inline constexpr quint16 handOverVersion = 1;
inline constexpr qsizetype maxHandOverBytes = 1024 * 1024;
inline constexpr qsizetype maxHandOverPaths = 10000;
// What the receiver answers, one byte, once a message has arrived whole and been accepted.
inline constexpr char handOverAcknowledgement = '\x06';

// The message for these paths; empty when they cannot travel in one (too many or too long, or a
// path that is not absolute). An empty list is a valid message: "come to the front".
QByteArray encodeHandOver(const QStringList& absolutePaths);

// The paths of one whole message; nothing when the message is not exactly one valid message.
std::optional<QStringList> decodeHandOver(const QByteArray& message);

// How long the message that starts with these bytes is in all, as soon as its header tells:
// 0 while too few bytes have arrived to know, -1 when they cannot start a valid message.
qsizetype handOverMessageLength(QByteArrayView head);

// A start's arguments as the paths it hands over: each made absolute against `currentFolder`
// (the sender's own; "." and ".." taken out, links left as they are). An empty argument names no
// file and is left out.
QStringList absoluteArgumentPaths(const QStringList& arguments, const QString& currentFolder);

} // namespace ombrel::instance
