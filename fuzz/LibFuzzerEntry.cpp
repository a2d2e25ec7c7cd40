// libFuzzer's entry for one target: the build names the target's entry in OMBREL_FUZZ_ENTRY.

#include "FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ombrel::fuzz::OMBREL_FUZZ_ENTRY(data, size);
    return 0;
}
