#pragma once

#include <QString>

class QWidget;

namespace ombrel {

// The file dialogs of the windows, behind an interface that tests answer without a dialog.
class FileChooser {
public:
    struct Request {
        QString caption;
        QString folder;   // where the dialog starts
        QString fileName; // proposed
        QString filter;   // Qt's form: "AVI Files (*.avi)"
        QString defaultSuffix;
        bool save = false; // a save dialog, which asks before overwriting
    };
    virtual ~FileChooser() = default;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString choose(QWidget* parent, const Request& request) = 0;
};

// The real dialogs.
class DialogFileChooser : public FileChooser {
public:
    QString choose(QWidget* parent, const Request& request) override;
};

} // namespace ombrel
