#pragma once

#include <QString>
#include <optional>

namespace ombrel {

class MessagesInfo;
class Registry;

// "Save AVI" proposes the source's name less its last four characters (the ".avi"), the
// interface language's "_new" and ".avi": "film.avi" gives "film_new.avi".
QString proposedOutputName(const QString& sourcePath, const QString& translatedNew);

// The output chosen in the save dialog, checked: the loaded source's own file, by whatever path
// leads to it, is refused with a warning, as is a path that a job list or a script cannot carry.
// An accepted output's folder, with its trailing "/", is stored as "Initial Save directory".
// `sourcePath` is empty when no source is loaded.
std::optional<QString> acceptOutputChoice(const QString& chosenPath, const QString& sourcePath,
                                          MessagesInfo& messages, Registry& settings);

// The job's name is the output's name less its last four characters, so an output always ends
// in ".avi" (in any case): "film" and "film.mkv" become "film.avi" and "film.mkv.avi".
QString withAviExtension(const QString& path);

// The warning for an output that is the source itself.
QString sameFileWarning(MessagesInfo& messages);

// Job lists and scripts put paths between double quotes and end each command with the line, so a
// path holding a double quote or a line break would change the command it is part of. Such a path
// is refused wherever a job would carry it.
bool pathCarriable(const QString& path);

// The warning for such a path, naming it.
QString uncarriablePathWarning(MessagesInfo& messages, const QString& path);

} // namespace ombrel
