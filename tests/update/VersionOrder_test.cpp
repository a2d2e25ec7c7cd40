/*
 * Tests version comparison and the reading of a version file's first line. Each comparison runs
 * with its arguments both ways round, so the order must flip sign when they are swapped.
 */
#include "update/VersionOrder.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(VersionOrderTest, VersionsCompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Missing parts count as zero, leading zeros are ignored, and numbers compare by value even
    // when they are too long for any integer type.
    const Case cases[] = {
        {"1.2.6", "1.2.5", 1},
        {"1.2.5", "1.2.5", 0},
        {"1.2.4", "1.2.5", -1},
        {"1.10.0", "1.9.0", 1},
        {"1.2", "1.2.0.0", 0},
        {"1.2.0.1", "1.2", 1},
        {"01.2", "1.2", 0},
        // Numbers past any integer type still compare.
        {"1.99999999999999999999999", "1.99999999999999999999998", 1},
        {"100000000000000000000", "99999999999999999999", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(VersionOrderTest, ThePublishedVersionIsTheFirstLineTrimmed) {
    struct Case {
        QByteArray file;
        std::optional<QString> version;
    };
    // Only the first line is read, after a leading UTF-8 byte order mark and surrounding spaces
    // are dropped. An empty first line, letters, suffixes or an empty part make the file
    // unreadable.
    const Case cases[] = {
        {"1.2.6", QStringLiteral("1.2.6")},
        {"1.2.6\r\nchanges: many\r\n", QStringLiteral("1.2.6")},
        {"\xEF\xBB\xBF 1.2.6 \r\n", QStringLiteral("1.2.6")},
        {"", std::nullopt},
        {"\r\n1.2.6", std::nullopt},
        {"<html>404</html>", std::nullopt},
        {"1.2.6-beta", std::nullopt},
        {"1..2", std::nullopt},
        {"v1.2", std::nullopt},
        {"1.2.", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(publishedVersion(c.file), c.version) << c.file.toStdString();
    }
}

} // namespace
} // namespace ombrel
