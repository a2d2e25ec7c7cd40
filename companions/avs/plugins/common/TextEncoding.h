#pragma once

#include <string>

namespace ombrel::avs::plugins {

// The code page of a Windows character set number as subtitle filters take it (1 is the
// default set, 0 ANSI, 204 Russian, ...), in iconv's spelling; empty for the default.
std::string codePageOfCharset(int charset);

bool isValidUtf8(const std::string& text);

// The code page to read `text` with for `charset`: "" for UTF-8 as it is. With the default or
// the ANSI set the system's own code page applies, which is UTF-8 here; text that is not valid
// UTF-8 was written on Windows and is read as Windows-1252.
std::string codePageFor(const std::string& text, int charset);

} // namespace ombrel::avs::plugins
