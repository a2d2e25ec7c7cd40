#pragma once

#include <QByteArray>
#include <QString>

namespace ombrel::i18n {

// Checks that a compiled gettext catalogue's tables lie within the file: the magic number, the
// table of texts and translations, each text ending inside the file, and the hash table pointing
// only at entries that exist. Boost.Locale trusts the offsets of the texts it compares, so a
// damaged file must be refused before it is handed over. Empty when the file is sound, else what
// is wrong with it.
QString moFileDefect(const QByteArray& bytes);

} // namespace ombrel::i18n
