#pragma once

#include <QList>
#include <QString>

namespace ombrel {

struct DeleteFailure {
    QString path;
    QString reason;
};

// Deletes a file or a folder with everything in it, asking nothing and using no wastebasket.
// A symbolic link is removed as a link: its target is never entered nor touched, so nothing
// outside the folder is deleted; nor is a folder on another file system (a mount inside the
// folder) entered. Errors do not stop the delete: everything that can go goes, and each entry
// that could not be deleted is returned with the reason. A path that does not exist is nothing
// to delete. The root folder "/" is refused.
QList<DeleteFailure> silentDelete(const QString& path);

} // namespace ombrel
