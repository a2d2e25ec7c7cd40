/*
 * Writes the OMBRL style line from the editors' values, and pulls style names out of style and
 * dialogue lines by where their blanks and commas fall. The flag and colour helpers write the
 * forms that readStyleLine reads back.
 */
#include "subtitles/StyleLine.h"

namespace ombrel {

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

QString colour(const StyleColour& value) {
    // Written in decimal, not &H hexadecimal: opaque white is 16777215.
    return QString::number(value.styleValue());
}

} // namespace

QString buildStyleLine(const SubtitleStyle& style, SubtitleFormat format) {
    // An edge that is off is written as width 0, which readStyleLine reads back as off, whatever
    // width the style keeps.
    const QString outline =
        style.outline ? QString::number(style.outlineWidth) : QStringLiteral("0");
    const QString shadow = style.shadow ? QString::number(style.shadowDepth) : QStringLiteral("0");
    QStringList fields{QString::fromLatin1(ombrlStyleName), style.font, QString::number(style.size),
                       colour(style.primaryColour), QStringLiteral("65535")};
    if (format == SubtitleFormat::Ass) {
        fields << colour(style.outlineColour) << colour(style.shadowColour) << flag(style.bold)
               << flag(style.italic) << flag(style.underline) << "0"
               << "100"
               << "100"
               << "0"
               << "0.00"
               << "1" << outline << shadow << "2"
               << "20"
               << "20" << QString::number(style.bottomMargin) << "1";
    } else {
        fields << "65535" << colour(style.shadowColour) << flag(style.bold) << flag(style.italic)
               << "1" << outline << shadow << "2"
               << "20"
               << "20" << QString::number(style.bottomMargin) << "0"
               << "1";
    }
    return QStringLiteral("Style: ") + fields.join(u',');
}

QString styleLineName(const QString& line) {
    const qsizetype blank = line.indexOf(u' ');
    const qsizetype comma = line.indexOf(u',');
    // In "Style: Default,Arial" the blank is at 6 and the comma at 14, giving mid(7, 7) =
    // "Default". A comma before the first blank gives nothing.
    if (blank < 0 || comma < 0 || comma <= blank) {
        return {};
    }
    return line.mid(blank + 1, comma - blank - 1);
}

QString dialogueStyleName(const QString& line, bool* whole) {
    // Set to false first, so every early return reports false.
    if (whole) {
        *whole = false;
    }
    qsizetype position = -1;
    for (int comma = 0; comma < 3; ++comma) {
        position = line.indexOf(u',', position + 1);
        if (position < 0) {
            return {};
        }
    }
    // For "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0" the text after the third comma begins
    // with Default, and the next comma cuts it at 7 with whole set to true. A longer name with no
    // comma comes back cut to 30 characters.
    const QString after = line.mid(position + 1, 30);
    const qsizetype end = after.indexOf(u',');
    if (end < 0) {
        return after;
    }
    if (whole) {
        *whole = true;
    }
    return after.left(end);
}

} // namespace ombrel
