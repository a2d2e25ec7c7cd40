#pragma once

#include <QByteArray>
#include <QString>

namespace ombrel {

// Writing the association as a desktop entry: a file of "key=value" lines that launchers and file
// managers read, whose values and Exec line have their own escaping, written out below.

// A text as the value of a string key, escaped so that a reader gets it back: "\" doubled, tab,
// line feed and carriage return as "\t", "\n", "\r", and blanks at either end as "\s" (a reader
// trims the blanks after "="). Other control characters have no escape; callers refuse them.
QString escapedStringValue(const QString& text);

// The Exec value that opens the clicked file with the program: the program path as one quoted
// argument (inside the quotes "\"", "`", "$" and "\" are preceded by a backslash and "%" is
// written "%%"), a blank and a bare "%f" (a quoted field code is invalid), the whole then escaped
// as a string value, so that a backslash in the path ends up as four.
QString openWithExecValue(const QString& programPath);

// The whole entry: an "Open with" action for files of the type progId, hidden from the menus.
QByteArray associationEntry(const QString& progId, const QString& menuText,
                            const QString& programPath);

} // namespace ombrel
