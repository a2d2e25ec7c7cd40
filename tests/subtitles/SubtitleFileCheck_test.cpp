#include "subtitles/SubtitleFileCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(checkSubtitleFile(dir.filePath("missing.srt")).refusal,
              "This file has invalid format!");
}

} // namespace
} // namespace ombrel
