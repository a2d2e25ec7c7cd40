// LoadPlugin(path): registers every filter of a plug-in file under the filter's own name.
// LoadVirtualDubPlugin(path, name, preroll=0): registers the plug-in's filter under `name`, for
// RGB32 clips, as VirtualDub filters are.

#include "avs/pluginhost/PluginLibrary.h"
#include "avs/script/FunctionRegistry.h"
#include "avs/script/ScriptError.h"

namespace ombrel::avs {

namespace {

std::shared_ptr<PluginLibrary> loadLibrary(const Arguments& arguments, CallContext& context) {
    const std::string path = context.resolvePath(arguments.string(0));
    try {
        return PluginLibrary::load(path);
    } catch (const std::runtime_error& error) {
        throw ScriptError(arguments.functionName() + ": " + error.what());
    }
}

constexpr ParamSpec kLoadPluginParams[] = {{"path", ParamType::String}};

Value loadPlugin(const Arguments& arguments, CallContext& context) {
    const std::shared_ptr<PluginLibrary> library = loadLibrary(arguments, context);
    const OmbrelAvsPluginInfo& info = library->info();
    for (int i = 0; i < info.filter_count; ++i) {
        const OmbrelAvsFilter& filter = info.filters[i];
        context.functions().add(pluginFunction(library, filter, filter.name, false));
    }
    return Value();
}

constexpr ParamSpec kLoadVirtualDubPluginParams[] = {
    {"path", ParamType::String},
    {"name", ParamType::String},
    {"preroll", ParamType::Int, true},
};

bool isFunctionName(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}

Value loadVirtualDubPlugin(const Arguments& arguments, CallContext& context) {
    const std::string name = arguments.string(1);
    if (!isFunctionName(name)) {
        throw ScriptError(arguments.functionName() + ": \"" + name +
                          "\" cannot be the name of a function");
    }
    if (arguments.integer(2, 0) < 0) {
        throw ScriptError(arguments.functionName() + ": the preroll cannot be negative");
    }
    const std::shared_ptr<PluginLibrary> library = loadLibrary(arguments, context);
    // The filters keep no state from frame to frame, so the preroll needs no frames run ahead.
    context.functions().add(pluginFunction(library, library->info().filters[0], name, true));
    return Value();
}

} // namespace

extern const FunctionDescriptor kLoadPluginFunction{"LoadPlugin", kLoadPluginParams, &loadPlugin};
extern const FunctionDescriptor kLoadVirtualDubPluginFunction{
    "LoadVirtualDubPlugin", kLoadVirtualDubPluginParams, &loadVirtualDubPlugin};

} // namespace ombrel::avs
