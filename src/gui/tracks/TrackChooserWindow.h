#pragma once

#include "source/MediaProperties.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace ombrel {

// Chooses the tracks a job takes from a file that holds more than the AVI form allows: the 1st
// and 2nd audio track in the user's order, and at most one text subtitle track to burn in.
// Picture subtitle tracks are listed, not choosable, and a note says why.
class TrackChooserWindow : public QDialog {
    Q_OBJECT
public:
    TrackChooserWindow(const MediaProperties& media, const TrackChoice& current,
                       QWidget* parent = nullptr);

    // The choice the lists show now.
    TrackChoice choice() const;

private:
    void build();
    // A track cannot be the 1st and the 2nd audio at once; "OK" needs a choice the source takes.
    void followFirstAudio();

    MediaProperties media_;
    QComboBox* firstAudio_ = nullptr;
    QComboBox* secondAudio_ = nullptr;
    QComboBox* subtitle_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace ombrel
