/*
 * Fills a combo box with a custom entry followed by sixteen named colours; each item's data holds
 * the colour's style value. held_ records which entry colour() reads. Picking a named entry moves
 * held_ and signals. The custom entry changes only through setCustom, which setColour reaches for
 * an unlisted colour and which the picker reaches when the user activates the custom entry.
 */
#include "gui/subtitles/ColourList.h"

#include "i18n/Marker.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace ombrel {

namespace {

struct NamedColour {
    const char* name;
    StyleColour colour;
};

// The sixteen colours every colour list of the desktop of old offered.
constexpr std::array<NamedColour, 16> namedColours{{
    {NL_("Black"), {0, 0, 0}},
    {NL_("Maroon"), {128, 0, 0}},
    {NL_("Green"), {0, 128, 0}},
    {NL_("Olive"), {128, 128, 0}},
    {NL_("Navy"), {0, 0, 128}},
    {NL_("Purple"), {128, 0, 128}},
    {NL_("Teal"), {0, 128, 128}},
    {NL_("Gray"), {128, 128, 128}},
    {NL_("Silver"), {192, 192, 192}},
    {NL_("Red"), {255, 0, 0}},
    {NL_("Lime"), {0, 255, 0}},
    {NL_("Yellow"), {255, 255, 0}},
    {NL_("Blue"), {0, 0, 255}},
    {NL_("Fuchsia"), {255, 0, 255}},
    {NL_("Aqua"), {0, 255, 255}},
    {NL_("White"), {255, 255, 255}},
}};

constexpr int customIndex = 0;

QIcon swatch(const StyleColour& colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor(colour.red, colour.green, colour.blue));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom edges inside the 16
    // by 12 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Items store the style value, not a QColor, so setColour can compare the number the file gave
// with each entry's number.
QVariant valueOf(const StyleColour& colour) {
    return QVariant::fromValue(colour.styleValue());
}

} // namespace

ColourPicker dialogColourPicker() {
    return [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // QColorDialog::getColor returns an invalid colour when the dialog is cancelled.
        if (!chosen.isValid()) {
            return std::nullopt;
        }
        return chosen;
    };
}

ColourList::ColourList(ColourPicker picker, QWidget* parent)
    : QComboBox(parent), picker_(std::move(picker)) {
    // The custom entry comes first (index 0) and has no swatch until setCustom gives it one. The
    // named colours fill indexes 1 to 16, so Maroon sits at index 2.
    addItem(tr_("Custom..."), valueOf(StyleColour::black()));
    for (const NamedColour& named : namedColours) {
        addItem(swatch(named.colour), i18n::translate(QString::fromUtf8(named.name)),
                valueOf(named.colour));
    }
    // The custom entry holds a colour only once the picker gave one: choosing it is no choice
    // until then.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // setCustom sets held_ to the custom index before it selects the entry, so this handler
        // ignores that change and setCustom signals by itself.
        if (index != customIndex && index != held_) {
            held_ = index;
            emit colourChanged();
        }
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        // activated fires even when the current entry is chosen again, so choosing Custom a second
        // time reopens the picker.
        if (index == customIndex) {
            pickCustom();
        }
    });
}

StyleColour ColourList::colour() const {
    return StyleColour::fromStyleValue(itemData(held_).value<std::uint32_t>());
}

void ColourList::setColour(const StyleColour& colour) {
    // Starts after the custom entry, so a colour equal to a named one always selects that named
    // entry. For example, {128, 0, 0} selects index 2.
    for (int named = customIndex + 1; named < count(); ++named) {
        if (itemData(named).value<std::uint32_t>() == colour.styleValue()) {
            setCurrentIndex(named);
            return;
        }
    }
    setCustom(colour);
}

void ColourList::setCustom(const StyleColour& colour) {
    setItemData(customIndex, valueOf(colour));
    setItemIcon(customIndex, swatch(colour));
    held_ = customIndex;
    setCurrentIndex(customIndex);
    emit colourChanged();
}

void ColourList::pickCustom() {
    const StyleColour current = colour();
    const std::optional<QColor> picked =
        picker_(this, QColor(current.red, current.green, current.blue));
    if (!picked) {
        // The index returns to the held entry, so the change handler sees index == held_ and does
        // not signal.
        setCurrentIndex(held_);
        return;
    }
    // Only red, green and blue are read from the picked colour; its alpha is not.
    setCustom(
        {std::uint8_t(picked->red()), std::uint8_t(picked->green()), std::uint8_t(picked->blue())});
}

} // namespace ombrel
