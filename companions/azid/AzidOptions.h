#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ombrel::azid {

// Dynamic range compression of the AC3 stream's own range-control words.
enum class Compression {
    None,   // full dynamic range
    Light,  // half the compression the stream asks for
    Normal, // the compression the stream asks for
    Heavy,  // the stronger compression the stream carries for small loudspeakers
};

struct AzidOptions {
    Compression compression = Compression::Normal;
    // Raise the level by up to this many decibels; less when that would clip the loudest sample.
    double gainDb = 0;
    std::string input;
    std::string output;
    bool help = false;
    bool version = false;
};

// Reads "-c <none|light|normal|heavy> -g<N>db <input.ac3> <output.wav>" (the option's value may
// also follow "-g" as the next argument; "db" may be left out). Nothing, with the reason in
// *error, for anything else.
std::optional<AzidOptions> parseAzidOptions(const std::vector<std::string>& arguments,
                                            std::string* error);

} // namespace ombrel::azid
