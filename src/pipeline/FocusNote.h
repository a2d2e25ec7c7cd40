#pragma once

#include "pipeline/StageDriverHost.h"

#include <QObject>
#include <QPointer>

namespace ombrel {

// Keeps the focus with the user while a minimised program starts: notes before the start whether
// one of the program's own windows has the focus, and brings the program back to the front after
// it only then, so a user working elsewhere is not disturbed.
class FocusNote {
public:
    // `keeper` none: the program has no windows, and nothing is noted.
    explicit FocusNote(FocusKeeper* keeper) : keeper_(keeper) {}

    void noteBeforeStart();
    void restoreAfterStart();

private:
    FocusKeeper* keeper_;
    QPointer<QObject> window_;
};

} // namespace ombrel
