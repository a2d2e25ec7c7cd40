#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace ombrel {

// The target-size field ("New AVI size = ... MB"): a text of at most four digits with a caret and
// a selection. The keys a user types are filtered so that the field never holds a leading zero
// and never becomes empty.
struct TargetSizeField {
    QString text = QStringLiteral("700");
    int selectionStart = 0; // also where the caret stands
    int selectionLength = 0;
    bool operator==(const TargetSizeField&) const = default;

    static constexpr int maxLength = 4;
    static constexpr QChar backspace = QChar(u'\b');
};

// The field after one typed character (`TargetSizeField::backspace` for Backspace). A dropped
// key leaves the field as it was.
TargetSizeField targetSizeKeyPress(const TargetSizeField& field, QChar key);

// What an edit box does with a key it is given: the selection is replaced by the character
// (which is not added when the text is already full), or Backspace removes the selection or the
// character before the caret.
TargetSizeField editWithKey(const TargetSizeField& field, QChar key);

// After the text changed by any other means (a deletion, pasting, the list): an empty text
// becomes "0" with the caret after it.
TargetSizeField targetSizeTextChanged(const TargetSizeField& field);

// Whether the field can hold `text`: "0", or one to four digits without a leading zero. An empty
// text is allowed too, as a moment between edits that targetSizeTextChanged ends.
bool targetSizeTextAllowed(const QString& text);

// Text put into the field at once, pasted or committed by an input method, replaces the selection
// (all of a lone "0", as a typed digit does) when the result is a text the field can hold; any
// other text is refused as a whole (nullopt) rather than cut into a number the user did not mean.
std::optional<TargetSizeField> targetSizeInsert(const TargetSizeField& field,
                                                const QString& inserted);

// The target size in megabytes that the text reads as; 0 for an empty or unreadable text.
int targetSizeMegabytes(const QString& text);

} // namespace ombrel
