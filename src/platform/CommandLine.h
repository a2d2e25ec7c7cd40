#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ombrel {

// Command lines as the pipeline writes them: one text holding the program and its arguments,
// split the way a Windows command line is split. The texts are built for the logs and the
// tests; a process is always started from the program and the argument list, never a shell.

// Joins the program and the arguments with one blank. A piece that is empty or holds a blank or
// a tab, and has no double quote, is put in double quotes (for an argument, trailing
// backslashes are doubled so the closing quote stays a quote). A piece holding a double quote is
// taken as already written in command-line form and kept as it stands, so
// `/s"/tmp/a b/x.jobs"` stays one piece.
QString buildCommandLine(const QString& program, const QStringList& arguments);

// The text that splitCommandLine() turns back into exactly `argument`, whatever it holds:
// quotes and backslashes before them are escaped, blanks and empty text are quoted.
QString quoteArgument(const QString& argument);

// Splits a command line as CommandLineToArgvW does. The first element is the program: up to
// the next blank, or, when the text starts with a double quote, up to the next double quote
// (backslashes are plain characters there). For the arguments: blanks and tabs separate
// outside double quotes; double quotes group and are removed (`/s"x y"` is `/sx y`); 2n
// backslashes before a quote give n backslashes and the quote groups, 2n+1 give n backslashes
// and a literal quote; other backslashes are plain characters; inside quotes, a run of quotes
// counts in threes, each full three giving one literal quote. Leading blanks are skipped.
QStringList splitCommandLine(QStringView text);

} // namespace ombrel
