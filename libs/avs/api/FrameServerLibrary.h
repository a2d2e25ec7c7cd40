#pragma once

// Loads libombrel-avs.so with dlopen and creates its FrameServer. Header-only so that a program
// using the frame server needs nothing of it at link time but libdl.

#include "avs/api/FrameServer.h"

#include <dlfcn.h>
#include <memory>
#include <string>

namespace ombrel::avs {

class FrameServerLibrary {
public:
    FrameServerLibrary() = default;
    FrameServerLibrary(const FrameServerLibrary&) = delete;
    FrameServerLibrary& operator=(const FrameServerLibrary&) = delete;
    ~FrameServerLibrary() { unload(); }

    // `path` is the library file, normally <program folder>/libombrel-avs.so. A bare file name is
    // looked up by the dynamic linker in the system's library folders.
    bool load(const std::string& path, std::string& error) {
        unload();
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* reason = dlerror();
            error = "Cannot load the frame server " + path + ": " + (reason ? reason : "unknown");
            return false;
        }
        auto factory =
            reinterpret_cast<FrameServerFactory>(dlsym(handle_, kFrameServerFactorySymbol));
        if (!factory) {
            error = path + " is not the Ombrel frame server (no " +
                    std::string(kFrameServerFactorySymbol) + ")";
            unload();
            return false;
        }
        server_.reset(factory(kFrameServerInterfaceVersion));
        if (!server_) {
            error = path + " serves another interface version than " +
                    std::to_string(kFrameServerInterfaceVersion);
            unload();
            return false;
        }
        return true;
    }

    bool loaded() const { return server_ != nullptr; }

    // Valid while loaded(); clips opened through it must be destroyed before unload().
    FrameServer& server() const { return *server_; }

    void unload() {
        server_.reset();
        if (handle_) {
            dlclose(handle_);
            handle_ = nullptr;
        }
    }

private:
    void* handle_ = nullptr;
    std::unique_ptr<FrameServer> server_;
};

} // namespace ombrel::avs
