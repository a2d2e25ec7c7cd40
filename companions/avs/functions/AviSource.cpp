// AVISource(path, audio=true): an AVI file's first video stream, frame n being chunk n.

#include "avs/functions/SourceClip.h"
#include "avs/script/Function.h"

namespace ombrel::avs {

namespace {

constexpr ParamSpec kParams[] = {
    {"path", ParamType::String},
    {"audio", ParamType::Bool, true},
};

Value aviSource(const Arguments& arguments, CallContext& context) {
    const std::string path = context.resolvePath(arguments.string(0));
    return Value::ofClip(SourceClip::open(path, SourceClip::Numbering::AviChunks, std::nullopt,
                                          arguments.boolean(1, true)));
}

} // namespace

extern const FunctionDescriptor kAviSourceFunction{"AVISource", kParams, &aviSource};

} // namespace ombrel::avs
