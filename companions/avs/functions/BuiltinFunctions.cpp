/*
 * Gathers the function descriptors defined in the other function files into one static table.
 * builtinFunctions() exposes that table as a span, and registerBuiltinFunctions() adds each entry
 * to a registry in table order.
 */
#include "avs/functions/BuiltinFunctions.h"

namespace ombrel::avs {

extern const FunctionDescriptor kAviSourceFunction;
extern const FunctionDescriptor kDirectShowSourceFunction;
extern const FunctionDescriptor kBlankClipFunction;
extern const FunctionDescriptor kCropFunction;
extern const FunctionDescriptor kLanczosResizeFunction;
extern const FunctionDescriptor kAddBordersFunction;
extern const FunctionDescriptor kConvertToRgbFunction;
extern const FunctionDescriptor kConvertToRgb32Function;
extern const FunctionDescriptor kConvertToYv12Function;
extern const FunctionDescriptor kFramerateFunction;
extern const FunctionDescriptor kFramerateNumeratorFunction;
extern const FunctionDescriptor kFramerateDenominatorFunction;
extern const FunctionDescriptor kFrameCountFunction;
extern const FunctionDescriptor kWidthFunction;
extern const FunctionDescriptor kHeightFunction;
extern const FunctionDescriptor kLoadPluginFunction;
extern const FunctionDescriptor kLoadVirtualDubPluginFunction;

namespace {

// ConvertToRGB and ConvertToRGB32 are two entries sharing one implementation. Registration follows
// the order of this list.
const FunctionDescriptor* const kBuiltins[] = {
    &kAviSourceFunction,
    &kDirectShowSourceFunction,
    &kBlankClipFunction,
    &kCropFunction,
    &kLanczosResizeFunction,
    &kAddBordersFunction,
    &kConvertToRgbFunction,
    &kConvertToRgb32Function,
    &kConvertToYv12Function,
    &kFramerateFunction,
    &kFramerateNumeratorFunction,
    &kFramerateDenominatorFunction,
    &kFrameCountFunction,
    &kWidthFunction,
    &kHeightFunction,
    &kLoadPluginFunction,
    &kLoadVirtualDubPluginFunction,
};

} // namespace

std::span<const FunctionDescriptor* const> builtinFunctions() {
    // The span refers to the static array, so it stays valid for the whole program.
    return kBuiltins;
}

void registerBuiltinFunctions(FunctionRegistry& registry) {
    // Each entry is passed as the static descriptor object it points to.
    for (const FunctionDescriptor* descriptor : kBuiltins) {
        registry.add(*descriptor);
    }
}

} // namespace ombrel::avs
