/*
 * Tests the hand-over message that carries absolute paths from one start of the program to
 * another, checking encodeHandOver, decodeHandOver, handOverMessageLength and
 * absoluteArgumentPaths. The message's layout is a 14-byte header followed by the entries. The
 * header holds the "OmbH" magic, a big-endian 16-bit version, a 32-bit total length and a 32-bit
 * path count. Each entry is a 32-bit length followed by the path's bytes. Raw builds messages by
 * hand so that a single field can be damaged at a time. The tests expect encoding to give an empty
 * array for anything it cannot send, and decoding to refuse a damaged message as a whole.
 */
#include "instance/HandOver.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace ombrel::instance {
namespace {

// A message written by hand, so every field can be set wrong on its own.
struct Raw {
    // With the defaults, the message is valid; each optional field left unset takes its true value
    // in bytes().
    QByteArray magic = "OmbH";
    quint16 version = handOverVersion;
    std::optional<quint32> length; // the true length when unset
    std::optional<quint32> count;  // the number of entries when unset
    std::vector<QByteArray> entries;
    std::optional<quint32> entryLength; // given for the last entry instead of its size

    // The body is built first because the length field in the head counts the whole message: 6
    // bytes of magic and version, 8 bytes of length and count, then the body.
    QByteArray bytes() const {
        QByteArray body;
        for (size_t i = 0; i < entries.size(); ++i) {
            const bool last = i + 1 == entries.size();
            // Only the last entry's length prefix is replaced; its bytes are written unchanged, so
            // the prefix and the data disagree.
            body += number(last && entryLength ? *entryLength : quint32(entries[i].size()));
            body += entries[i];
        }
        QByteArray head = magic;
        char v[2];
        qToBigEndian(version, v);
        head.append(v, 2);
        // For valid(), this is 6 + 8 + (4 + 6) × 2 = 34.
        const quint32 total = quint32(head.size() + 8 + body.size());
        head += number(length.value_or(total));
        head += number(count.value_or(quint32(entries.size())));
        return head + body;
    }

    static QByteArray number(quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    }
};

struct RoundTrip {
    const char* name;
    QStringList paths;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class HandOverRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(HandOverRoundTrip, EveryPathArrivesAsSent) {
    const QStringList& paths = GetParam().paths;
    // The length that handOverMessageLength reads from the header must equal the message size, or
    // a receiver would wait for too many bytes or stop too early.
    const QByteArray message = encodeHandOver(paths);
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(handOverMessageLength(message), message.size());
    const std::optional<QStringList> decoded = decodeHandOver(message);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, paths);
}

// The cases include the empty list, which still gives a message, and a duplicate path, which must
// arrive twice and in order.
INSTANTIATE_TEST_SUITE_P(
    Paths, HandOverRoundTrip,
    ::testing::Values(RoundTrip{"NoPathComeToTheFront", {}}, RoundTrip{"Root", {"/"}},
                      RoundTrip{"Blanks", {"/home/u/My Clips/film one .avi"}},
                      RoundTrip{"Newline", {"/tmp/line\nbreak.avi"}},
                      RoundTrip{"CarriageReturnLineFeed", {"/tmp/a\r\nb.avi"}},
                      RoundTrip{"Quotes", {"/tmp/\"quoted\" 'clip'.avi"}},
                      RoundTrip{"Backslash", {"/tmp/back\\slash.avi"}},
                      RoundTrip{"NonAscii", {QString::fromUtf8("/tmp/Überraschung – 映画 😀.avi")}},
                      RoundTrip{"SeveralInOrder",
                                {"/b/2.avi", "/a/1.avi", "/c/3.avi", "/a/1.avi"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOver, MessageOfExactlyTheLargestSizeTravelsOneByteMoreDoesNot) {
    // Header 14 bytes, then one path: 4 bytes of length and the path itself.
    const qsizetype room = maxHandOverBytes - 14 - 4;
    // With room = max − 18, the path is one "/" and room − 1 "x" characters, so the message is 14
    // + 4 + room = maxHandOverBytes bytes exactly.
    const QString largest = u'/' + QString(room - 1, u'x');
    const QByteArray message = encodeHandOver({largest});
    ASSERT_EQ(message.size(), maxHandOverBytes);
    EXPECT_EQ(decodeHandOver(message), QStringList{largest});
    EXPECT_TRUE(encodeHandOver({largest + u'x'}).isEmpty());
}

TEST(HandOver, TheLargestNumberOfPathsTravelsOneMoreDoesNot) {
    // maxHandOverPaths copies of "/a" must travel; one more path makes the encoder give nothing.
    QStringList paths(maxHandOverPaths, QStringLiteral("/a"));
    const QByteArray message = encodeHandOver(paths);
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(decodeHandOver(message), paths);
    paths.append(QStringLiteral("/a"));
    EXPECT_TRUE(encodeHandOver(paths).isEmpty());
}

struct Unsendable {
    const char* name;
    QStringList paths;
};

void PrintTo(const Unsendable& c, std::ostream* os) {
    *os << c.name;
}

class HandOverUnsendable : public ::testing::TestWithParam<Unsendable> {};

TEST_P(HandOverUnsendable, GivesNoMessage) {
    EXPECT_TRUE(encodeHandOver(GetParam().paths).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HandOverUnsendable,
    ::testing::Values(Unsendable{"Relative", {"/a.avi", "clip.avi"}}, Unsendable{"Empty", {""}},
                      Unsendable{"ZeroCharacter", {QStringLiteral("/a") + QChar(0) + u'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every prefix shorter than the full message, the empty one included, must decode to nothing.
TEST(HandOver, EveryCutShortMessageIsRefused) {
    const QByteArray message = encodeHandOver({"/one.avi", QString::fromUtf8("/zwei ü.avi")});
    for (qsizetype size = 0; size < message.size(); ++size) {
        EXPECT_FALSE(decodeHandOver(message.first(size)).has_value()) << size;
    }
}

struct Damaged {
    const char* name;
    QByteArray message;
};

void PrintTo(const Damaged& c, std::ostream* os) {
    *os << c.name;
}

class HandOverDamaged : public ::testing::TestWithParam<Damaged> {};

TEST_P(HandOverDamaged, IsRefusedAsAWhole) {
    EXPECT_FALSE(decodeHandOver(GetParam().message).has_value());
}

// Two 6-byte paths, giving a 34-byte message.
Raw valid() {
    Raw raw;
    raw.entries = {"/a.avi", "/b.avi"};
    return raw;
}

// Applies one change to a fresh valid() Raw, so each damaged case differs from a valid message in
// one respect only.
template <typename Change> QByteArray changed(Change change) {
    Raw raw = valid();
    change(raw);
    return raw.bytes();
}

// The numbers sit around the true values of valid(). Lengths of 35 and 33 are one off the true 34,
// and 13 is shorter than the header. A last-entry length of 7 runs one byte past the 6 bytes of
// "/b.avi", while 5 leaves one byte over.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandOverDamaged,
    ::testing::Values(
        Damaged{"TrailingByte", valid().bytes() + 'x'},
        Damaged{"OtherMagic", changed([](Raw& r) { r.magic = "OmbX"; })},
        Damaged{"LaterVersion", changed([](Raw& r) { r.version = handOverVersion + 1; })},
        Damaged{"VersionZero", changed([](Raw& r) { r.version = 0; })},
        Damaged{"LengthTooLarge", changed([](Raw& r) { r.length = 35; })},
        Damaged{"LengthTooSmall", changed([](Raw& r) { r.length = 33; })},
        Damaged{"LengthShorterThanTheHeader", changed([](Raw& r) { r.length = 13; })},
        Damaged{"MorePathsCountedThanSent", changed([](Raw& r) { r.count = 3; })},
        Damaged{"FewerPathsCountedThanSent", changed([](Raw& r) { r.count = 1; })},
        Damaged{"CountOverTheLimit",
                changed([](Raw& r) { r.count = quint32(maxHandOverPaths) + 1; })},
        Damaged{"CountNearlyFourBillion", changed([](Raw& r) { r.count = 0xFFFFFFFF; })},
        Damaged{"PathLengthPastTheEnd", changed([](Raw& r) { r.entryLength = 7; })},
        Damaged{"PathLengthNearlyFourBillion", changed([](Raw& r) { r.entryLength = 0xFFFFFFFF; })},
        Damaged{"PathLengthShortOfItsBytes", changed([](Raw& r) { r.entryLength = 5; })},
        Damaged{"NotUtf8", changed([](Raw& r) { r.entries = {"/a\xff.avi"}; })},
        Damaged{"OverlongUtf8Slash", changed([](Raw& r) { r.entries = {"/a\xc0\xaf.avi"}; })},
        Damaged{"Utf8OfASurrogate", changed([](Raw& r) { r.entries = {"/a\xed\xa0\x80.avi"}; })},
        Damaged{"Utf8CutInTheMiddle", changed([](Raw& r) { r.entries = {"/a\xc3"}; })},
        Damaged{"ZeroByteInAPath",
                changed([](Raw& r) { r.entries = {QByteArray("/a\0b.avi", 8)}; })},
        Damaged{"RelativePath", changed([](Raw& r) {
                    // A single relative path refuses the whole message, even though the first path
                    // is absolute.
                    r.entries = {"/a.avi", "b.avi"};
                })},
        Damaged{"EmptyPath", changed([](Raw& r) { r.entries = {""}; })},
        Damaged{"OverTheSizeLimit",
                changed([](Raw& r) { r.entries = {'/' + QByteArray(maxHandOverBytes, 'x')}; })}),
    [](const auto& info) { return std::string(info.param.name); });

struct Head {
    const char* name;
    QByteArray bytes;
    qsizetype length;
};

void PrintTo(const Head& c, std::ostream* os) {
    *os << c.name;
}

class HandOverMessageLength : public ::testing::TestWithParam<Head> {};

// The tests expect 0 while more bytes are needed to tell, −1 as soon as the bytes so far cannot
// start a valid message, and otherwise the total length from the header.
TEST_P(HandOverMessageLength, IsKnownAsSoonAsTheHeaderTellsIt) {
    EXPECT_EQ(handOverMessageLength(GetParam().bytes), GetParam().length);
}

// Builds the first 10 bytes of a header: magic, version and length, without the count.
QByteArray header(quint16 version, quint32 length) {
    QByteArray bytes("OmbH");
    char v[2];
    qToBigEndian(version, v);
    bytes.append(v, 2);
    return bytes + Raw::number(length);
}

// For example, "Om" still gives 0, but "X" already gives −1. Nine bytes cut the length field
// short, giving 0. A length of 14 is a header with no paths, the smallest message there is.
INSTANTIATE_TEST_SUITE_P(
    Heads, HandOverMessageLength,
    ::testing::Values(Head{"Nothing", "", 0}, Head{"StartOfTheMagic", "Om", 0},
                      Head{"WrongFirstByte", "X", -1}, Head{"WrongMagic", "OmbX", -1},
                      Head{"MagicAlone", "OmbH", 0},
                      Head{"VersionWithoutLength", header(handOverVersion, 0).first(6), 0},
                      Head{"OtherVersion", header(handOverVersion + 1, 0).first(6), -1},
                      Head{"LengthCutShort", header(handOverVersion, 20).first(9), 0},
                      Head{"SmallestMessage", header(handOverVersion, 14), 14},
                      Head{"SmallerThanAHeader", header(handOverVersion, 13), -1},
                      Head{"Largest", header(handOverVersion, maxHandOverBytes), maxHandOverBytes},
                      Head{"OverTheLimit", header(handOverVersion, maxHandOverBytes + 1), -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Arguments {
    const char* name;
    QStringList arguments;
    QStringList paths;
};

void PrintTo(const Arguments& c, std::ostream* os) {
    *os << c.name;
}

class AbsoluteArgumentPaths : public ::testing::TestWithParam<Arguments> {};

// Relative arguments resolve against the given folder. "." and ".." are folded away, as are
// doubled slashes. Empty arguments are dropped, and a newline inside a name is kept.
TEST_P(AbsoluteArgumentPaths, AreResolvedInTheSendersFolder) {
    EXPECT_EQ(absoluteArgumentPaths(GetParam().arguments, QStringLiteral("/home/u/work")),
              GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, AbsoluteArgumentPaths,
    ::testing::Values(
        Arguments{"None", {}, {}}, Arguments{"Relative", {"clip.avi"}, {"/home/u/work/clip.avi"}},
        Arguments{"Parent", {"../clip.avi"}, {"/home/u/clip.avi"}},
        Arguments{"Dots", {"./a/./b/../c d.avi"}, {"/home/u/work/a/c d.avi"}},
        Arguments{"Absolute", {"/media/x.avi"}, {"/media/x.avi"}},
        Arguments{"DoubledSlashes", {"/media//x.avi"}, {"/media/x.avi"}},
        Arguments{"EmptyLeftOut", {"a.avi", "", "/b.avi"}, {"/home/u/work/a.avi", "/b.avi"}},
        Arguments{"NewlineKept", {"a\nb.avi"}, {"/home/u/work/a\nb.avi"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrel::instance
