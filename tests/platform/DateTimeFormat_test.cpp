/*
 * Checks that DateTimeFormat applies its short date and long time patterns as Qt format strings,
 * and that the system long time pattern keeps seconds and carries no time zone.
 */
#include "platform/DateTimeFormat.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

TEST(DateTimeFormat, WritesTheDateAndTimeInTheGivenFormats) {
    const DateTimeFormat format{QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss")};
    EXPECT_EQ(format.date(QDate(2026, 3, 7)), QStringLiteral("07.03.2026"));
    EXPECT_EQ(format.time(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
}

TEST(DateTimeFormat, TheSystemLongTimeKeepsSecondsAndDropsTheTimeZone) {
    const DateTimeFormat format = DateTimeFormat::system();
    EXPECT_FALSE(format.shortDate.isEmpty());
    // In Qt patterns, s is the seconds letter and t the time-zone letter.
    EXPECT_TRUE(format.longTime.contains(u's')) << format.longTime.toStdString();
    EXPECT_FALSE(format.longTime.contains(u't')) << format.longTime.toStdString();
    EXPECT_FALSE(format.time(QTime(23, 59, 58)).isEmpty());
}

} // namespace
} // namespace ombrel
