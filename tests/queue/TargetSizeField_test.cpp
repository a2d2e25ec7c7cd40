/*
 * Tests the pure functions behind a text field for a size in megabytes. A TargetSizeField holds
 * the text, the caret position and the length of the selection that starts at the caret, as the
 * cases show. Key presses, changed text and pasted text each give the field's next state, or a
 * refusal for pastes. The text holds at most four ASCII digits with no leading zero, and an
 * emptied field shows "0".
 */
#include "jobs/QtPrinting.h"
#include "queue/TargetSizeField.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The key value the field type defines for backspace, passed like any typed character.
constexpr QChar backspace = TargetSizeField::backspace;

TEST(TargetSizeField, FiltersEveryTypedKey) {
    struct Case {
        const char* name;
        TargetSizeField before;
        QChar key;
        TargetSizeField after;
    };
    // A selection is a start and a length: {"1400", 1, 2} with backspace removes "40" and leaves
    // "10" with the caret at 1. A zero at the front is dropped unless it replaces the whole text.
    const Case cases[] = {
        {"backspace on one character gives 0", {"7", 1, 0}, backspace, {"0", 1, 0}},
        {"backspace on 0 keeps 0", {"0", 1, 0}, backspace, {"0", 1, 0}},
        {"backspace works normally", {"700", 3, 0}, backspace, {"70", 2, 0}},
        {"backspace on a selection", {"1400", 1, 2}, backspace, {"10", 1, 0}},
        {"backspace emptying the text gives 0", {"700", 0, 3}, backspace, {"0", 1, 0}},
        {"0 on 0 is dropped", {"0", 1, 0}, u'0', {"0", 1, 0}},
        {"0 before the first character is dropped", {"700", 0, 0}, u'0', {"700", 0, 0}},
        {"0 before the first character of a part selection", {"700", 0, 2}, u'0', {"700", 0, 2}},
        {"0 over the whole text gives 0", {"700", 0, 3}, u'0', {"0", 1, 0}},
        {"0 elsewhere works", {"70", 2, 0}, u'0', {"700", 3, 0}},
        {"0 over a later selection works", {"750", 1, 1}, u'0', {"700", 2, 0}},
        {"a digit on 0 replaces it", {"0", 0, 0}, u'5', {"5", 1, 0}},
        {"a digit works normally", {"70", 2, 0}, u'5', {"705", 3, 0}},
        {"a digit before the first character", {"700", 0, 0}, u'1', {"1700", 1, 0}},
        {"a fifth digit is not taken", {"1400", 4, 0}, u'1', {"1400", 4, 0}},
        {"a digit over a selection of a full text", {"1400", 0, 1}, u'2', {"2400", 1, 0}},
        {"a letter is dropped", {"700", 3, 0}, u'a', {"700", 3, 0}},
        {"a minus is dropped", {"700", 0, 0}, u'-', {"700", 0, 0}},
        {"a blank is dropped", {"0", 1, 0}, u' ', {"0", 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(targetSizeKeyPress(c.before, c.key), c.after) << c.name;
    }
}

TEST(TargetSizeField, AnEmptiedTextBecomesZero) {
    // An emptied text becomes "0" with the caret after it; other texts pass unchanged.
    EXPECT_EQ(targetSizeTextChanged({"", 0, 0}), TargetSizeField({"0", 1, 0}));
    EXPECT_EQ(targetSizeTextChanged({"35", 1, 0}), TargetSizeField({"35", 1, 0}));
}

TEST(TargetSizeField, ReadsTheSizeInMegabytes) {
    EXPECT_EQ(targetSizeMegabytes("700"), 700);
    EXPECT_EQ(targetSizeMegabytes("0"), 0);
    EXPECT_EQ(targetSizeMegabytes(""), 0);
    // Anything that is not a plain non-negative number reads as 0.
    EXPECT_EQ(targetSizeMegabytes("7x"), 0);
    EXPECT_EQ(targetSizeMegabytes("-5"), 0);
}

TEST(TargetSizeField, TakesPastedTextOnlyWhenTheFieldStaysASize) {
    struct Case {
        const char* name;
        TargetSizeField before;
        QString inserted;
        std::optional<TargetSizeField> after;
    };
    // A paste is taken only when the text that results still holds a size; nullopt means it is
    // refused and the field stays as it was.
    const Case cases[] = {
        {"digits at the caret", {"70", 2, 0}, "05", TargetSizeField{"7005", 4, 0}},
        {"over the selection", {"700", 0, 3}, "1400", TargetSizeField{"1400", 4, 0}},
        {"into a lone zero", {"0", 1, 0}, "35", TargetSizeField{"35", 2, 0}},
        {"a zero into a lone zero", {"0", 0, 0}, "0", TargetSizeField{"0", 1, 0}},
        {"more than four digits", {"70", 2, 0}, "123", std::nullopt},
        {"a leading zero", {"700", 0, 0}, "0", std::nullopt},
        {"zeros over the whole text", {"700", 0, 3}, "007", std::nullopt},
        {"a letter", {"700", 3, 0}, "a", std::nullopt},
        {"a space", {"7", 1, 0}, " 1", std::nullopt},
        {"a minus sign", {"0", 1, 0}, "-5", std::nullopt},
        {"non-ASCII digits", {"7", 1, 0}, QString::fromUtf8("\u0663"), std::nullopt},
        {"nothing", {"700", 1, 0}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(targetSizeInsert(c.before, c.inserted), c.after);
    }
}

TEST(TargetSizeField, HoldsOnlyTextsWithoutALeadingZero) {
    // The empty text is allowed while typing; targetSizeTextChanged then turns it into "0".
    for (const char* text : {"", "0", "7", "700", "9999", "1000"}) {
        EXPECT_TRUE(targetSizeTextAllowed(text)) << text;
    }
    for (const char* text : {"00", "07", "10000", "7a", " 7", "7.5", "-1"}) {
        EXPECT_FALSE(targetSizeTextAllowed(text)) << text;
    }
}

} // namespace
} // namespace ombrel
