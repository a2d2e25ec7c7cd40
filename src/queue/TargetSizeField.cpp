/*
 * Pure functions over a copied target-size field, each returning a new field. targetSizeKeyPress
 * filters typed keys and applies them through editWithKey, ending Backspace in
 * targetSizeTextChanged so the text never stays empty. targetSizeInsert applies pasted text whole
 * and checks the result with targetSizeTextAllowed. targetSizeMegabytes reads the final text.
 */
#include "queue/TargetSizeField.h"

#include <algorithm>

namespace ombrel {

namespace {

TargetSizeField single(QChar digit) {
    return {QString(digit), 1, 0};
}

bool wholeTextSelected(const TargetSizeField& field) {
    return field.selectionStart == 0 && field.selectionLength == field.text.size() &&
           !field.text.isEmpty();
}

} // namespace

TargetSizeField editWithKey(const TargetSizeField& field, QChar key) {
    TargetSizeField edited = field;
    // Start and length are clamped to the text: a start of 9 on "700" becomes 3, and the length
    // then becomes 0.
    const int start = std::clamp<int>(field.selectionStart, 0, field.text.size());
    const int length = std::clamp<int>(field.selectionLength, 0, field.text.size() - start);
    if (key == TargetSizeField::backspace) {
        if (length > 0) {
            edited.text.remove(start, length);
            edited.selectionStart = start;
        } else if (start > 0) {
            edited.text.remove(start - 1, 1);
            edited.selectionStart = start - 1;
        }
        edited.selectionLength = 0;
        return edited;
    }
    // Counts what remains after the selection is replaced. On "7000" with one digit selected, 3
    // remain and the key replaces it; with nothing selected, 4 remain and the key is dropped.
    if (field.text.size() - length >= TargetSizeField::maxLength) {
        return field;
    }
    edited.text.replace(start, length, QString(key));
    edited.selectionStart = start + 1;
    edited.selectionLength = 0;
    return edited;
}

TargetSizeField targetSizeKeyPress(const TargetSizeField& field, QChar key) {
    if (key == TargetSizeField::backspace) {
        // Backspace on a text of one character or none gives "0" with the caret after it.
        if (field.text.size() <= 1) {
            return single(u'0');
        }
        return targetSizeTextChanged(editWithKey(field, key));
    }
    if (key == u'0') {
        if (field.text == u"0") {
            return field;
        }
        // A zero at the start would lead the number. It is accepted only over a fully selected
        // text, giving "0". Elsewhere it is inserted, so "75" with the caret at 1 becomes "705".
        if (field.selectionStart == 0) {
            return wholeTextSelected(field) ? single(u'0') : field;
        }
        return editWithKey(field, key);
    }
    if (key >= u'1' && key <= u'9') {
        // Any digit typed on a lone "0" replaces it, wherever the caret stands.
        if (field.text == u"0") {
            return single(key);
        }
        return editWithKey(field, key);
    }
    return field;
}

TargetSizeField targetSizeTextChanged(const TargetSizeField& field) {
    if (field.text.isEmpty()) {
        return single(u'0');
    }
    return field;
}

bool targetSizeTextAllowed(const QString& text) {
    if (text.size() > TargetSizeField::maxLength || (text.size() > 1 && text.front() == u'0')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<TargetSizeField> targetSizeInsert(const TargetSizeField& field,
                                                const QString& inserted) {
    TargetSizeField edited = field;
    // A lone "0" is selected first, so pasting "12" gives "12" rather than "120" or "012".
    if (field.text == u"0") {
        edited.selectionStart = 0;
        edited.selectionLength = 1;
    }
    const int start = std::clamp<int>(edited.selectionStart, 0, edited.text.size());
    const int length = std::clamp<int>(edited.selectionLength, 0, edited.text.size() - start);
    edited.text.replace(start, length, inserted);
    edited.selectionStart = start + int(inserted.size());
    edited.selectionLength = 0;
    // The whole result is judged: pasting "0" before "700" would give "0700" and is refused.
    if (inserted.isEmpty() || !targetSizeTextAllowed(edited.text)) {
        return std::nullopt;
    }
    return edited;
}

int targetSizeMegabytes(const QString& text) {
    bool ok = false;
    const int megabytes = text.trimmed().toInt(&ok);
    // Unreadable, zero and negative values all read as 0, and surrounding spaces are ignored.
    return ok && megabytes > 0 ? megabytes : 0;
}

} // namespace ombrel
