/*
 * Implements FileChooser with a modal QFileDialog configured from the request.
 */
#include "gui/context/FileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace ombrel {

QString DialogFileChooser::choose(QWidget* parent, const Request& request) {
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts any name; an open dialog accepts only an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) {
        // The proposed name is joined to the start folder, so the dialog opens with it selected.
        dialog.selectFile(QDir(request.folder).filePath(request.fileName));
    }
    // A cancelled dialog, or one with nothing selected, gives the empty text that means
    // "cancelled".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace ombrel
