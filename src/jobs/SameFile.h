#pragma once

#include <QString>

namespace ombrel {

// Whether two paths name the same file, whatever way each was written: a symlinked folder, ".."
// or a second hard link still name the same file, so a job must not write its output over its
// own source through one of them. Two existing paths are compared by device and inode; otherwise
// by their canonical forms (a path not yet written by its canonical folder and its name). An
// empty path names no file.
bool sameFile(const QString& a, const QString& b);

} // namespace ombrel
