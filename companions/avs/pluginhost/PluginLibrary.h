#pragma once

#include "avs/plugin/OmbrelAvsPlugin.h"
#include "avs/script/Function.h"

#include <memory>
#include <string>
#include <vector>

namespace ombrel::avs {

// A loaded plug-in file. Its filters' functions and the clips made with them hold it, so it stays
// loaded while any of them exists.
class PluginLibrary {
public:
    // Throws std::runtime_error naming the file when it cannot be loaded or is not a plug-in of
    // this frame server.
    static std::shared_ptr<PluginLibrary> load(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    const OmbrelAvsPluginInfo& info() const { return *info_; }

private:
    PluginLibrary(std::string path, void* handle, const OmbrelAvsPluginInfo* info)
        : path_(std::move(path)), handle_(handle), info_(info) {}

    std::string path_;
    void* handle_;
    const OmbrelAvsPluginInfo* info_;
};

// The script function that applies `filter` of `library`, registered as `name`. A VirtualDub
// style function accepts RGB32 clips only.
RegisteredFunction pluginFunction(const std::shared_ptr<PluginLibrary>& library,
                                  const OmbrelAvsFilter& filter, const std::string& name,
                                  bool virtualDubStyle);

} // namespace ombrel::avs
