/*
 * Tests checkSubtitleFile, which accepts or refuses a chosen subtitle file and reports whether it
 * can be restyled. It also tests the extension helpers and UTF-16 decoding. The cases show that
 * text of at least two lines is accepted. Files ending in lowercase .ass or .ssa must also hold a
 * Format line and dialogue not placed before it, or they are refused with the SubStation message,
 * and only such complete files are styleable. Missing, blocking, endless, folder and binary paths
 * get the general refusal.
 */
#include "subtitles/SubtitleFileCheck.h"

#include "subtitles/SubtitleText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ombrel {
namespace {

TEST(SubtitleFileCheck, AcceptsTextFilesOfTwoLinesAndCompleteSubStationFiles) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
        bool accepted;
        const char* refusal;
        bool styleable;
    };
    const QByteArray ass = "[Script Info]\r\n[V4+ Styles]\r\nFormat: Name, Fontname\r\n"
                           "[Events]\r\nDialogue: 0,a,b,Default,x\r\n";
    const Case cases[] = {
        {"one.srt", "1 line only", false, "This file has invalid format!", false},
        {"two.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n", true, "", false},
        {"full.ass", ass, true, "", true},
        {"full.ssa", ass, true, "", true},
        {"capitals.ASS", "a\r\nb\r\n", true, "", false},
        {"first-line.ass", "Dialogue: x\r\nFormat: Name, Fontname\r\n", false,
         "This is not valid SubStation Alpha file!", false},
        {"no-format.ssa", "[Events]\r\nDialogue: x\r\n", false,
         "This is not valid SubStation Alpha file!", false},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const SubtitleFileCheck check = checkSubtitleFile(file.fileName());
        EXPECT_EQ(check.accepted, c.accepted) << c.name;
        EXPECT_EQ(check.refusal, QString::fromLatin1(c.refusal)) << c.name;
        EXPECT_EQ(check.styleable, c.styleable) << c.name;
    }
    // Missing, a named pipe nobody writes to, a device that never ends, a folder: refused at once.
    const QString pipe = dir.filePath("pipe.srt");
    // mkfifo comes from POSIX, which ties this test to Unix-like systems.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.srt"));
    for (const QString& path : {dir.filePath("missing.srt"), pipe, QStringLiteral("/dev/zero"),
                                dir.filePath("folder.srt")}) {
        EXPECT_EQ(checkSubtitleFile(path).refusal, "This file has invalid format!")
            << path.toStdString();
    }
}

// Builds UTF-16 with its byte order mark: FF FE for little endian, FE FF for big endian. Each
// QChar is written as one code unit, high or low byte first according to the order.
QByteArray utf16(const QString& text, bool little) {
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
}

TEST(SubtitleFileCheck, RefusesBinaryFilesAtOnceAndReadsEveryTextEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("my.films"));
    const QString ass = "[Script Info]\r\n[V4+ Styles]\r\nFormat: Name, Fontname\r\n"
                        "[Events]\r\nDialogue: 0,a,b,Défaut,x\r\n";
    // An MPEG pack header, as a VobSub .sub starts.
    const QByteArray vobSub("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\r\nsecond\r\n", 16);
    struct Case {
        const char* name;
        QByteArray content;
        bool accepted;
        bool styleable;
    };
    // A NUL byte marks a file binary even when it has several lines. MicroDVD and timed plain text
    // are accepted but not styleable. UTF-16 in either byte order, UTF-8 with a mark, and Latin-1
    // all give a styleable ASS file despite the é in the style name.
    const Case cases[] = {
        {"picture.sub", vobSub, false, false},
        {"nul.txt", QByteArray("one\r\ntw\0o\r\n", 10), false, false},
        {"micro.sub", "{1}{25}Hello\r\n{26}{50}World\r\n", true, false},
        {"plain.txt", "00:00:01:Hello\r\n00:00:03:World\r\n", true, false},
        {"little.ass", utf16(ass, true), true, true},
        {"big.ass", utf16(ass, false), true, true},
        {"bom.ssa", "\xEF\xBB\xBF" + ass.toUtf8(), true, true},
        {"latin.ass", ass.toLatin1(), true, true},
        {"my.films/subs", "a\r\nb\r\n", true, false},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const SubtitleFileCheck check = checkSubtitleFile(file.fileName());
        EXPECT_EQ(check.accepted, c.accepted) << c.name;
        // A refusal message is present exactly when the file is refused.
        EXPECT_EQ(check.refusal.isEmpty(), c.accepted) << c.name;
        EXPECT_EQ(check.styleable, c.styleable) << c.name;
    }
    EXPECT_EQ(checkSubtitleFile(dir.filePath("picture.sub")).refusal,
              "This file has invalid format!");
}

TEST(SubtitleFileCheck, TheExtensionIsTheFileNamesOwn) {
    // Only the last path component counts, so the dot in my.films is ignored, and film.en.ass
    // yields only its final suffix.
    EXPECT_EQ(subtitleExtension("/my.films/subs"), "");
    EXPECT_EQ(subtitleExtension("/films/film.en.ass"), ".ass");
    EXPECT_EQ(styleableFormat("/my.ass/film.srt"), std::nullopt);
    EXPECT_EQ(styleableFormat("/films/a.ssa"), SubtitleFormat::Ssa);
    EXPECT_EQ(styleableFormat("/films/a.ass"), SubtitleFormat::Ass);
    // Styleable formats match only the lowercase suffix, so .ASS is not styleable.
    EXPECT_EQ(styleableFormat("/films/a.ASS"), std::nullopt);
}

TEST(SubtitleText, Utf16WithItsMarkIsDecodedAndNotBinary) {
    const QString text = QStringLiteral("Dialogue: ü €\r\n");
    for (const bool little : {true, false}) {
        // UTF-16 text with its mark has many zero bytes but must not be taken for binary.
        EXPECT_FALSE(looksBinary(utf16(text, little)));
        EXPECT_EQ(decodeSubtitleText(utf16(text, little)), text);
    }
}

} // namespace
} // namespace ombrel
