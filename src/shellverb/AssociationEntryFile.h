#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace ombrel {

// Where the association lives: one desktop entry under a fixed name in the user's applications
// folder, so "/add" twice leaves one entry and "the association exists" is "the file exists".
// The user's default applications (mimeapps.list) are never touched: the entry only offers the
// program among the others.
inline constexpr char associationEntryName[] = "ombrel-open-with.desktop";

// $XDG_DATA_HOME/applications, or ~/.local/share/applications when XDG_DATA_HOME is unset, empty
// or relative (a relative one is invalid and ignored).
QString applicationsFolder(const QProcessEnvironment& environment);
QString associationEntryPath(const QProcessEnvironment& environment);

// Writes the entry whole or not at all (a temporary file renamed over the old one), creating the
// folder when missing. False, with the reason in error, when it could not.
bool writeAssociationEntry(const QString& folder, const QByteArray& entry, QString* error);

// Removes the entry; an entry that is already gone is a success.
bool removeAssociationEntry(const QString& folder, QString* error);

// Tells the desktop's MIME cache about the folder's entries by running update-desktop-database
// on it when it is on PATH, as a program with its argument (never through a shell). Desktops that
// watch the folder do not need it, so a missing program, a failure or a hang (ended after
// timeoutMs) changes nothing of the outcome.
void refreshDesktopDatabase(const QString& folder, int timeoutMs = 20000);

} // namespace ombrel
