// DirectShowSource(path, fps, audio=true): any file FFmpeg opens; frame n is its n-th decoded
// picture, stamped with `fps` when given.

#include "avs/functions/SourceClip.h"
#include "avs/script/ExactNumber.h"
#include "avs/script/Function.h"
#include "avs/script/ScriptError.h"

namespace ombrel::avs {

namespace {

constexpr ParamSpec kParams[] = {
    {"path", ParamType::String},
    {"fps", ParamType::Float, true},
    {"audio", ParamType::Bool, true},
};

Value directShowSource(const Arguments& arguments, CallContext& context) {
    // Stays empty when no fps is given, and SourceClip::open then receives no rate.
    std::optional<Rational> rate;
    if (arguments.has(1)) {
        const Value& fps = arguments.value(1);
        rate = fps.exact() ? fps.exact() : rationalFromDouble(fps.asNumber());
        // The rate must be above 0 and at most 1000, with a positive denominator. An exact
        // fraction from Framerate() passes through unchanged.
        if (!rate || rate->num <= 0 || rate->den <= 0 || toDouble(*rate) > 1000) {
            throw ScriptError(arguments.functionName() +
                              ": the frame rate must be a number above 0 and up to 1000");
        }
    }
    // Resolved only after the rate check, so a bad rate fails before the path is looked at.
    const std::string path = context.resolvePath(arguments.string(0));
    return Value::ofClip(SourceClip::open(path, SourceClip::Numbering::DecodedPictures, rate,
                                          arguments.boolean(2, true)));
}

} // namespace

extern const FunctionDescriptor kDirectShowSourceFunction{"DirectShowSource", kParams,
                                                          &directShowSource};

} // namespace ombrel::avs
