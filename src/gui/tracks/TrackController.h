#pragma once

#include <QObject>
#include <QPointer>

namespace ombrel {

class TrackChooserWindow;
class WindowContext;

// The tracks of a non-AVI source: the Data panel's "Tracks..." button, shown when the file holds
// something to choose, and the chooser offered at once after opening a file that holds more than
// a job takes by default.
class TrackController : public QObject {
    Q_OBJECT
public:
    explicit TrackController(WindowContext& context);

    // Shows the chooser over the window; "OK" makes its choice the loaded source's.
    void chooseTracks();

private:
    void onSourceChanged();

    WindowContext& context_;
    QPointer<TrackChooserWindow> chooser_;
};

} // namespace ombrel
