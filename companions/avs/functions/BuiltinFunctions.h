#pragma once

#include "avs/script/FunctionRegistry.h"

#include <span>

namespace ombrel::avs {

// Every built-in function, one entry per function file.
std::span<const FunctionDescriptor* const> builtinFunctions();

void registerBuiltinFunctions(FunctionRegistry& registry);

} // namespace ombrel::avs
