#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace ombrel {

// The user's number format: the separators the program writes numbers with and reads typed
// numbers with. `system()` takes them from the user's locale; tests build their own.
struct NumberFormat {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';

    static NumberFormat system();
    static NumberFormat c() { return {}; }

    // Fixed notation with `decimals` decimals, the value first rounded to `precision` significant
    // digits. When the integer part has more digits than `precision`, scientific notation
    // ("1.23457E+07") is used instead. Sizes in logs use precision 6 and two decimals.
    QString fixed(double value, int decimals, int precision = 15) const;
    // As fixed, with thousand separators in the integer part ("1,234.600").
    QString number(double value, int decimals, int precision = 15) const;
    // Reads a decimal number written with this format's decimal separator.
    std::optional<double> parse(const QString& text) const;
};

} // namespace ombrel
