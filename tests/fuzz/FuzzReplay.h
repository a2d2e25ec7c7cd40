#pragma once

// Replays a folder of fuzz inputs through an entry the way libFuzzer hands them over: the whole
// file as one byte block. Exceptions that escape the entry are collected with the file's name;
// a crash ends the test program, which ctest reports with the name printed before it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace ombrel::testing {

using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzReplay {
    // The names of the files replayed, in name order.
    std::vector<std::string> replayed;
    // "<name>: <what escaped>" for each file whose input escaped the entry.
    std::vector<std::string> escaped;
};

// Every regular file of the folder except dot files (the placeholder that keeps an empty
// folder in git).
inline FuzzReplay replayFuzzFolder(const std::filesystem::path& folder, FuzzEntry entry) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.is_regular_file() && !item.path().filename().string().starts_with('.')) {
            files.push_back(item.path());
        }
    }
    std::sort(files.begin(), files.end());
    FuzzReplay replay;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        const std::string name = file.filename().string();
        std::cerr << "replaying " << file.string() << "\n";
        replay.replayed.push_back(name);
        try {
            entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& error) {
            replay.escaped.push_back(name + ": " + error.what());
        } catch (...) {
            replay.escaped.push_back(name + ": an exception of an unknown type");
        }
    }
    return replay;
}

} // namespace ombrel::testing
