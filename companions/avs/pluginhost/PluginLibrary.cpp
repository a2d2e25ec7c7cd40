/*
 * Loads plug-in shared objects and turns their filters into script functions. load() maps the
 * file, calls its entry function, and checks the ABI version, the filter count and each filter's
 * fields before wrapping the handle. pluginFunction() builds the parameter list, the clip first
 * and then the filter's own, and a body that makes a PluginFilterClip. That body captures the
 * library, so the library stays loaded while the function exists.
 */
#include "avs/pluginhost/PluginLibrary.h"

#include "avs/pluginhost/PluginFilterClip.h"
#include "avs/script/ScriptError.h"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

namespace ombrel::avs {

namespace {

// The final return is reached only for types outside the four; validFilter refuses those before
// any function is built.
ParamType paramType(OmbrelAvsArgType type) {
    switch (type) {
    case OMBREL_AVS_ARG_INT:
        return ParamType::Int;
    case OMBREL_AVS_ARG_FLOAT:
        return ParamType::Float;
    case OMBREL_AVS_ARG_STRING:
        return ParamType::String;
    case OMBREL_AVS_ARG_BOOL:
        return ParamType::Bool;
    }
    return ParamType::String;
}

bool validFilter(const OmbrelAvsFilter& filter) {
    // A filter needs a non-empty name, all three callbacks, and at most 64 parameters, with a
    // params array whenever there are any.
    if (!filter.name || !*filter.name || !filter.create || !filter.render || !filter.destroy ||
        filter.param_count < 0 || filter.param_count > 64 ||
        (filter.param_count > 0 && !filter.params)) {
        return false;
    }
    for (int i = 0; i < filter.param_count; ++i) {
        const OmbrelAvsParam& param = filter.params[i];
        if (!param.name || param.type < OMBREL_AVS_ARG_INT || param.type > OMBREL_AVS_ARG_BOOL) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::load(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) {
        throw std::runtime_error("the plug-in file \"" + path + "\" does not exist");
    }
    // Plug-ins stay mapped until the process ends: libraries they use (fontconfig, libass) do
    // not all survive being unloaded and loaded again.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = dlerror();
        throw std::runtime_error("the plug-in \"" + path +
                                 "\" cannot be loaded: " + (reason ? reason : "unknown reason"));
    }
    auto entry = reinterpret_cast<OmbrelAvsPluginEntry>(dlsym(handle, OMBREL_AVS_PLUGIN_ENTRY));
    // A library without the entry symbol yields no info and is refused as not a plug-in.
    const OmbrelAvsPluginInfo* info = entry ? entry() : nullptr;
    bool valid = info && info->abi_version == OMBREL_AVS_PLUGIN_ABI_VERSION &&
                 info->filter_count > 0 && info->filter_count <= 64 && info->filters;
    for (int i = 0; valid && i < info->filter_count; ++i) {
        valid = validFilter(info->filters[i]);
    }
    if (!valid) {
        // No PluginLibrary owns the handle yet, so it is closed here before throwing.
        dlclose(handle);
        throw std::runtime_error("\"" + path + "\" is not a plug-in of this frame server");
    }
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(path, handle, info));
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

RegisteredFunction pluginFunction(const std::shared_ptr<PluginLibrary>& library,
                                  const OmbrelAvsFilter& filter, const std::string& name,
                                  bool virtualDubStyle) {
    RegisteredFunction function;
    function.name = name;
    function.params.push_back({"clip", ParamType::Clip, false});
    for (int i = 0; i < filter.param_count; ++i) {
        const OmbrelAvsParam& param = filter.params[i];
        function.params.push_back({param.name, paramType(param.type), param.optional != 0});
    }
    // VirtualDub style ignores the filter's own formats and allows RGB32 only.
    const int formats = virtualDubStyle ? OMBREL_AVS_RGB32 : filter.formats;
    // The pointer refers into the plug-in's description, which stays valid because the lambda also
    // holds the library.
    const OmbrelAvsFilter* described = &filter;
    function.body = [library, described, formats, name](const Arguments& arguments,
                                                        CallContext& context) {
        return Value::ofClip(
            PluginFilterClip::create(library, *described, formats, name, arguments, context));
    };
    return function;
}

} // namespace ombrel::avs
