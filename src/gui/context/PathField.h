#pragma once

#include <QString>

class QLineEdit;

namespace ombrel {

// A read-only path field: the path, its hint, and for a path longer than `longFrom` characters
// the field scrolled to show its end, where the file name is.
void showPathInField(QLineEdit* field, const QString& path, int longFrom);

} // namespace ombrel
