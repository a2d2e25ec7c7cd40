#pragma once

#include <QString>

namespace ombrel {

// A job is known by its output file: "/films/film_new.avi" is the job "film_new", stored as
// "<Jobs folder>/film_new.job", working in "/films/film_new.avi_Ombrel_temp".

// The output file's name without its folder, less its last four characters (the ".avi").
QString jobName(const QString& outputPath);
// The Jobs folder, a "/", the job name and ".job".
QString jobFilePath(const QString& jobsFolder, const QString& outputPath);
// The output's folder, a "/", the output's name and "_Ombrel_temp"; an output in the root folder
// gives "/film_new.avi_Ombrel_temp", with one separator.
QString workingFolder(const QString& outputPath);

} // namespace ombrel
