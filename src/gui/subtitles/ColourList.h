#pragma once

#include "subtitles/StyleLine.h"

#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>

namespace ombrel {

// Asks the user for a colour, starting from `initial`; nothing when cancelled.
using ColourPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;

// The colour picker of the desktop (QColorDialog).
ColourPicker dialogColourPicker();

// A list of the named colours and, first, "Custom...": choosing it asks the picker for any
// colour, which the entry then holds. A colour read from a file that is none of the named ones
// (or carries a transparency) is held by the custom entry, so it is written back as it was read.
class ColourList : public QComboBox {
    Q_OBJECT
public:
    ColourList(ColourPicker picker, QWidget* parent = nullptr);

    StyleColour colour() const;
    void setColour(const StyleColour& colour);

signals:
    void colourChanged();

private:
    void pickCustom();
    void setCustom(const StyleColour& colour);

    ColourPicker picker_;
    // The entry whose colour the list holds; the custom entry may be shown while its picker is up.
    int held_ = 0;
};

} // namespace ombrel
