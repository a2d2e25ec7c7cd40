#pragma once

#include <QString>

namespace ombrel {

// A document in the interface's language: "<folder>/<stem>_<code><extension>" when that file
// exists, else the English one, "<stem>_en<extension>", whether it exists or not.
//
//   localizedFile(documents + "/Thanks", "Thanks", ".txt", "de")   // .../Thanks_de.txt or _en
QString localizedFile(const QString& folder, const QString& stem, const QString& extension,
                      const QString& languageCode);

// The program's documents below "<program folder>/Documents".
enum class ProgramDocument { Thanks, Changelog, TranslationGuide };
QString programDocument(const QString& programFolder, ProgramDocument document,
                        const QString& languageCode);

} // namespace ombrel
