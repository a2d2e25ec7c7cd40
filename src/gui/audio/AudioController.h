#pragma once

#include <QObject>

namespace ombrel {

class WindowContext;

// The "Audio conversion" button of the main window: it opens the audio tools window over the
// window, in the interface language, on the stored settings.
class AudioController : public QObject {
    Q_OBJECT
public:
    explicit AudioController(WindowContext& context);
};

} // namespace ombrel
