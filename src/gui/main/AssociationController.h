#pragma once

#include "shell/Association.h"

#include <QObject>

namespace ombrel {

class WindowContext;

// The association button of the "Interface" group: it offers to add the "Open with Ombrel" entry
// for AVI files or to remove it, as the entry's presence says, and runs OmbrelShell for the change
// without blocking the window (the button is disabled until the helper has ended or was stopped).
class AssociationController : public QObject {
    Q_OBJECT
public:
    // `request` is the template of every run: its change is set per click; the helper's path, the
    // program's path and the environment come from it (tests point them elsewhere).
    AssociationController(WindowContext& context, AssociationRequest request);

    // Whether a helper is running now.
    bool running() const { return running_; }

private:
    void show(AssociationChange offer);
    void clicked();
    void helperEnded(AssociationChange change, bool succeeded);

    WindowContext& context_;
    AssociationRequest request_;
    AssociationChange offer_ = AssociationChange::Add;
    bool running_ = false;
};

// The request of the installed program: OmbrelShell and ombrel in the program folder. The menu
// text (in the interface's language) and, when none is given, the .avi MIME type are filled in
// at each click.
AssociationRequest programAssociationRequest();

} // namespace ombrel
