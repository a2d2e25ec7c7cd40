#pragma once

// The entries of the fuzz targets: each feeds arbitrary bytes to one reader of outside input.
// An input may be refused in the reader's own way (an error value or the reader's own
// exception, caught inside); anything else that escapes, a sanitizer report or a broken
// promise of the reader (std::abort) is a finding. libFuzzer calls them through
// LibFuzzerEntry.cpp, and the replay tests call them on every committed input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ombrel::fuzz {

// A promise the reader broke: a crash, so that libFuzzer keeps the input and a replay fails.
inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A frame server script; the clip it yields gives its first and last frame.
void runScriptInput(const std::uint8_t* data, std::size_t size);
// A source file's bytes, analysed as the Data panel does: as an AVI and as any other container.
void analyseSourceInput(const std::uint8_t* data, std::size_t size);
// A job list as the runner reads it.
void readJobListInput(const std::uint8_t* data, std::size_t size);
// A registry file of the user's root.
void readRegistryFileInput(const std::uint8_t* data, std::size_t size);
// A subtitle file: the loading checks, its style lines and its styled copy.
void readSubtitleInput(const std::uint8_t* data, std::size_t size);

} // namespace ombrel::fuzz
