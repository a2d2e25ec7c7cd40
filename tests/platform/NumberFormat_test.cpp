/*
 * Tests NumberFormat, which is built from a decimal separator and a thousands separator. fixed
 * rounds to the given significant digits, then writes the given decimals, and switches to exponent
 * form when the integer part needs more digits than that. number does the same with thousands
 * grouping. parse accepts only the locale's decimal separator.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

const NumberFormat english{u'.', u','};
const NumberFormat german{u',', u'.'};

TEST(NumberFormat, FixedWritesTwoDecimalsWithTheLocaleSeparator) {
    // Trace: 12345.678 to six significant digits is 12345.7, written with two decimals as
    // 12345.70. 999999.996 rounds to 1000000, which has seven digits, so exponent form is used.
    const struct {
        double value;
        NumberFormat format;
        const char* expected;
    } cases[] = {
        {700.0, english, "700.00"},
        {0.92, german, "0,92"},
        {0.125, english, "0.13"}, // exact halves go up, as written on paper
        {0.625, english, "0.63"},
        {12345.678, english, "12345.70"},     // rounded to six significant digits first
        {999999.996, english, "1.00000E+06"}, // seven integer digits once rounded
        {123456.789, english, "123457.00"},
        {1234567.0, english, "1.23457E+06"}, // more than six integer digits
        {1234567.0, german, "1,23457E+06"},
        {0.0, english, "0.00"},
        {-0.001, english, "0.00"},
    };
    // -0.001 rounds to zero and is written without a minus sign.
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.fixed(c.value, 2, 6).toStdString(), c.expected) << c.value;
    }
}

TEST(NumberFormat, NumberAddsThousandSeparatorsAndKeepsFiveSignificantDigits) {
    // 1234.5678 to five significant digits is 1234.6, grouped and padded to three decimals as
    // 1,234.600; 99999.5 rounds to six digits and goes to exponent form.
    const struct {
        double value;
        NumberFormat format;
        const char* expected;
    } cases[] = {
        {25.0, english, "25.000"},         {23.976023976, english, "23.976"},
        {29.97002997, german, "29,970"},   {119.88, english, "119.880"},
        {1234.5678, english, "1,234.600"}, {1234.5678, german, "1.234,600"},
        {99999.5, english, "1.0000E+05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.number(c.value, 3, 5).toStdString(), c.expected) << c.value;
    }
}

TEST(NumberFormat, ParseReadsTheLocaleDecimalSeparatorOnly) {
    EXPECT_EQ(english.parse(QStringLiteral("700")), 700.0);
    EXPECT_EQ(english.parse(QStringLiteral("1.5")), 1.5);
    EXPECT_EQ(german.parse(QStringLiteral("1,5")), 1.5);
    // The German format rejects a dot; empty text and trailing letters fail as well.
    EXPECT_FALSE(german.parse(QStringLiteral("1.5")));
    EXPECT_FALSE(english.parse(QStringLiteral("")));
    EXPECT_FALSE(english.parse(QStringLiteral("7a")));
}

} // namespace
} // namespace ombrel
