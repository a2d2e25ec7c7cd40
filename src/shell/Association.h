#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

class QObject;

namespace ombrel {

// The "Open with Ombrel" entry for AVI files, as the main window's association button sees it:
// OmbrelShell writes or removes it; the window only asks for the change and looks whether the
// entry is there afterwards.
enum class AssociationChange { Add, Remove };

// The change the button offers follows the entry's presence, never the button's (translated)
// caption.
AssociationChange offeredChange(bool entryPresent);

// The English texts of one change; whoever shows them translates them.
struct AssociationChangeTexts {
    const char* action;  // OmbrelShell's first parameter
    const char* caption; // the button while it offers this change
    const char* hint;
    const char* success;
    const char* failure;
};
const AssociationChangeTexts& textsOf(AssociationChange change);

// The file type the entry offers Ombrel for: the MIME type of ".avi" in the shared MIME database.
QString aviMimeType();

// Whether the entry exists in the user's applications folder.
bool associationPresent(const QProcessEnvironment& environment);

struct AssociationRequest {
    AssociationChange change = AssociationChange::Add;
    QString helperPath; // OmbrelShell beside the program
    QString progId;
    QString menuText;
    QString programPath;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int timeoutMs = 30000;
};

// Runs OmbrelShell for one change without blocking the caller's thread. A helper still running
// after the time limit is ended. `done` is called once, on the caller's thread, with whether the
// entry now is what the change asked for (present after Add, gone after Remove); nothing is called
// once `owner` is gone.
void runAssociationHelper(const AssociationRequest& request, QObject* owner,
                          std::function<void(bool succeeded)> done);

} // namespace ombrel
