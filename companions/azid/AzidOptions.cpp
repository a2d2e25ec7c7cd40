/*
 * Turns azid's argument list into AzidOptions. Options and their values are matched in order, and
 * every other argument is collected as a file. Exactly two files, input then output, are required
 * unless help or version was asked for.
 */
#include "azid/AzidOptions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ombrel::azid {

namespace {

std::optional<Compression> compressionNamed(const std::string& name) {
    if (name == "none") {
        return Compression::None;
    }
    if (name == "light") {
        return Compression::Light;
    }
    if (name == "normal") {
        return Compression::Normal;
    }
    if (name == "heavy") {
        return Compression::Heavy;
    }
    return std::nullopt;
}

// "12db", "12dB", "12", "-3.5db".
std::optional<double> decibels(std::string text) {
    // A trailing "db" in any letter case is stripped, so "-3.5dB" becomes "-3.5". "db" alone
    // leaves nothing and is refused.
    if (text.size() >= 2) {
        std::string unit = text.substr(text.size() - 2);
        for (char& c : unit) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        if (unit == "db") {
            text.resize(text.size() - 2);
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text, so "12x" and "nan" are refused, as is any value beyond
    // ±96 dB.
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > 96) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<AzidOptions> parseAzidOptions(const std::vector<std::string>& arguments,
                                            std::string* error) {
    AzidOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-c") {
            const auto mode =
                i + 1 < arguments.size() ? compressionNamed(arguments[++i]) : std::nullopt;
            if (!mode) {
                *error = "-c needs none, light, normal or heavy";
                return std::nullopt;
            }
            options.compression = *mode;
        } else if (argument.rfind("-g", 0) == 0) {
            std::string value = argument.substr(2);
            if (value.empty() && i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            const auto gain = decibels(value);
            if (!gain) {
                *error = "-g needs a gain in decibels such as -g12db";
                return std::nullopt;
            }
            options.gainDb = *gain;
        } else if (argument.size() > 1 && argument[0] == '-') {
            *error = "unknown option " + argument;
            return std::nullopt;
        } else {
            files.push_back(argument);
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (files.size() != 2) {
        *error = "give the AC3 file to read and the WAV file to write";
        return std::nullopt;
    }
    options.input = files[0];
    options.output = files[1];
    return options;
}

} // namespace ombrel::azid
