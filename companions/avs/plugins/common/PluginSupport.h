#pragma once

// Small helpers that every plug-in of the frame server uses on its side of the C interface.

#include "avs/plugin/OmbrelAvsPlugin.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace ombrel::avs::plugins {

inline void writeError(char* error, std::size_t size, const std::string& message) {
    if (!error || size == 0) {
        return;
    }
    const std::size_t length = std::min(message.size(), size - 1);
    std::memcpy(error, message.data(), length);
    error[length] = '\0';
}

// A path the script gave, taken from the script's folder when relative.
inline std::string resolvePath(const OmbrelAvsClipInfo& clip, const std::string& path) {
    const std::filesystem::path written(path);
    if (written.is_absolute() || !clip.script_folder || !*clip.script_folder) {
        return path;
    }
    return (std::filesystem::path(clip.script_folder) / written).string();
}

// Runs `make` and hands its instance over the C interface; any exception becomes the error text.
template <typename Make> void* guardedCreate(char* error, std::size_t size, Make make) {
    try {
        return make();
    } catch (const std::exception& failure) {
        writeError(error, size, failure.what());
    } catch (...) {
        writeError(error, size, "unknown failure");
    }
    return nullptr;
}

template <typename Render> int guardedRender(char* error, std::size_t size, Render render) {
    try {
        render();
        return 0;
    } catch (const std::exception& failure) {
        writeError(error, size, failure.what());
    } catch (...) {
        writeError(error, size, "unknown failure");
    }
    return 1;
}

} // namespace ombrel::avs::plugins
