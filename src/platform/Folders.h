#pragma once

#include <QString>
#include <QStringList>

// The folders the program works in, each where a Linux desktop keeps it. Every function reads the
// environment when called, so tests can point the folders at temporary ones.
namespace ombrel::folders {

// $XDG_DATA_HOME/Ombrel ($XDG_DATA_HOME being ~/.local/share when unset, empty or relative),
// or the folder that $OMBREL_DATA_DIR names when it is an absolute path (a run that keeps its
// state apart from the user's), created when missing; its parent is created too, since a fresh
// account may not have ~/.local/share yet. The path is returned even when it cannot be created: the
// caller's own file operation then fails and reports it.
QString applicationData();

// The application data folder's sub-folders, as paths only: the callers create them when they
// write there (job composition creates Jobs, the preview Preview, the tool windows Resizing), and
// the program deletes Jobs and Resizing as a whole at set moments.
QString jobsFolder();
QString previewFolder();
QString resizingFolder();

// The user's videos and pictures folders (XDG user folders, e.g. ~/Videos and ~/Pictures).
QString videos();
QString pictures();

// Where programs are installed outside the distribution's packages: "/opt".
QString programFiles();

// The folders the dynamic linker searches for libraries, in its order: /usr/local/lib,
// /usr/lib/<multiarch>, /lib/<multiarch>, /usr/lib, /lib. <multiarch> is the Debian multiarch
// triplet of the architecture this program was built for (e.g. x86_64-linux-gnu), taken from the
// compiler's target at build time: a library is only of use when it matches the program's own
// architecture. On an architecture without a known triplet the two multiarch folders are left out.
QStringList systemFolders();
QString multiarchTriplet();

// The folder holding the program's executables: $OMBREL_PROGRAM_DIR when set (tests run from the
// build tree), else the folder of the running executable. An installed Ombrel runs from
// <prefix>/lib/ombrel (<prefix>/bin/ombrel is a link to it, which /proc/self/exe resolves).
QString programFolder();

// Looks for a file by its bare name the way the program's file lookups do: in the current folder
// first, then in each of the given folders in order. Returns the absolute path of the first file
// found, or an empty text.
QString findInFolders(const QString& name, const QStringList& folders);

} // namespace ombrel::folders
