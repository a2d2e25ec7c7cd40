/*
 * Writes doubles as decimal text with chosen separators and reads them back. A value becomes 17
 * significant decimal digits and an exponent, is rounded on those digits half away from zero, then
 * laid out in fixed notation, or in scientific notation when its integer part outgrows the
 * precision. Non-finite values become NAN, INF or -INF.
 */
#include "platform/NumberFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace ombrel {

namespace {

// A finite non-negative number as decimal digits: value = 0.d1d2d3... × 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

Decimal toDecimal(double value) {
    Decimal d;
    // Negative zero counts as not negative, so it never prints a minus.
    d.negative = std::signbit(value) && value != 0.0;
    char buffer[64];
    // %.16e gives 17 significant digits: 1234.5 gives "1.2345000000000000e+03", so digits
    // "12345000000000000" and exponent 3 + 1 = 4.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    const std::string text(buffer);
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    if (value == 0.0) {
        d.exponent = 0;
    }
    return d;
}

// Keeps `count` leading digits, a half rounding away from zero as people round on paper.
void roundDigits(Decimal& d, int count) {
    // A negative count keeps no digit at all and the value becomes zero, as 0.0004 does with two
    // decimals.
    if (count < 0) {
        d.digits = "0";
        d.exponent = 0;
        return;
    }
    if (count >= static_cast<int>(d.digits.size())) {
        return;
    }
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        // A carry runs left over nines: "999" kept to 2 digits becomes "99", then "00", and with
        // no digit left the carry adds a leading 1, giving "100" one place higher.
        for (; i >= 0 && d.digits[i] == '9'; --i) {
            d.digits[i] = '0';
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent += 1;
        } else {
            d.digits[i] += 1;
        }
    }
    // With count 0 and a first digit below 5 nothing is left, so the value is zero.
    if (d.digits.empty()) {
        d.digits = "0";
        d.exponent = 0;
    }
}

QString scientific(Decimal d, int precision) {
    roundDigits(d, precision);
    std::string mantissa = d.digits;
    mantissa.resize(std::max(precision, 1), '0');
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QChar(mantissa[0]);
    if (mantissa.size() > 1) {
        text += u'.' + QString::fromStdString(mantissa.substr(1));
    }
    // The d.ddd form's exponent is one less: 12345678 at precision 6 rounds to "123457" with
    // exponent 8 and prints "1.23457E+07".
    const int exponent = d.exponent - 1;
    text += QStringLiteral("E%1%2")
                .arg(QChar(exponent < 0 ? u'-' : u'+'))
                .arg(std::abs(exponent), 2, 10, QChar(u'0'));
    return text;
}

QString format(double value, int decimals, int precision, QChar decimalSeparator,
               std::optional<QChar> thousandSeparator) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    }
    Decimal d = toDecimal(value);
    Decimal rounded = d;
    roundDigits(rounded, precision);
    // The integer part is judged after rounding: 999999.996 becomes 1000000 and so seven digits.
    if (rounded.exponent > precision) {
        QString text = scientific(d, precision);
        return text.replace(u'.', decimalSeparator);
    }
    // Keeps `decimals` digits after the point but never more than `precision` in all: 1234.5678
    // with two decimals keeps 4 + 2 = 6 digits, "123457".
    roundDigits(d, std::min(precision, d.exponent + decimals));
    // Spread the kept digits over the integer and fraction parts.
    std::string integer;
    std::string fraction;
    for (int position = 0; position < d.exponent; ++position) {
        integer += position < static_cast<int>(d.digits.size()) ? d.digits[position] : '0';
    }
    if (integer.empty()) {
        integer = "0";
    }
    // Positions before the first digit (negative ones) or after the last give zeros: 0.0123 with
    // three decimals has exponent -1 and gives the fraction "012".
    for (int position = d.exponent; position < d.exponent + decimals; ++position) {
        const bool inside = position >= 0 && position < static_cast<int>(d.digits.size());
        fraction += inside ? d.digits[position] : '0';
    }
    QString text = QString::fromStdString(integer);
    if (thousandSeparator) {
        // Inserting from the right leaves the positions still to come unchanged: "1234567" becomes
        // "1234,567", then "1,234,567".
        for (int at = text.size() - 3; at > 0; at -= 3) {
            text.insert(at, *thousandSeparator);
        }
    }
    if (decimals > 0) {
        text += decimalSeparator + QString::fromStdString(fraction);
    }
    // A value that rounded to all zeros, such as -0.001 with two decimals, drops its minus.
    const bool allZero = text.count(u'0') + text.count(decimalSeparator) +
                             (thousandSeparator ? text.count(*thousandSeparator) : 0) ==
                         text.size();
    if (d.negative && !allZero) {
        text.prepend(u'-');
    }
    return text;
}

} // namespace

NumberFormat NumberFormat::system() {
    const QLocale locale = QLocale::system();
    NumberFormat format;
    format.decimalSeparator = locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    format.thousandSeparator = group.isEmpty() ? QChar(u' ') : group.at(0);
    return format;
}

QString NumberFormat::fixed(double value, int decimals, int precision) const {
    return format(value, decimals, precision, decimalSeparator, std::nullopt);
}

QString NumberFormat::number(double value, int decimals, int precision) const {
    return format(value, decimals, precision, decimalSeparator, thousandSeparator);
}

std::optional<double> NumberFormat::parse(const QString& text) const {
    QString normalised = text.trimmed();
    // In a format whose decimal separator is not a point, a point is refused rather than read as
    // the decimal point.
    if (normalised.isEmpty() || (normalised.contains(u'.') && decimalSeparator != u'.')) {
        return std::nullopt;
    }
    normalised.replace(decimalSeparator, u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(normalised, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace ombrel
