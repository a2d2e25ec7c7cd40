// Framerate(clip), FramerateNumerator(clip), FramerateDenominator(clip), FrameCount(clip),
// Width(clip), Height(clip): a clip's properties, for scripts that pass them on
// ("frate = Framerate()" ... "DirectShowSource(file, fps=frate)").

#include "avs/script/ExactNumber.h"
#include "avs/script/Function.h"

namespace ombrel::avs {

namespace {

constexpr ParamSpec kParams[] = {{"clip", ParamType::Clip}};

const VideoProperties& videoOf(const Arguments& arguments) {
    return arguments.clip(0)->video();
}

// The rate keeps its exact fraction, so a source given it serves exactly the same rate.
Value framerate(const Arguments& arguments, CallContext&) {
    const Rational rate = videoOf(arguments).rate;
    return Value::ofFloat(toDouble(rate), rate);
}

Value framerateNumerator(const Arguments& arguments, CallContext&) {
    return Value::ofInt(videoOf(arguments).rate.num);
}

Value framerateDenominator(const Arguments& arguments, CallContext&) {
    return Value::ofInt(videoOf(arguments).rate.den);
}

Value frameCount(const Arguments& arguments, CallContext&) {
    return Value::ofInt(videoOf(arguments).frameCount);
}

Value width(const Arguments& arguments, CallContext&) {
    return Value::ofInt(videoOf(arguments).width);
}

Value height(const Arguments& arguments, CallContext&) {
    return Value::ofInt(videoOf(arguments).height);
}

} // namespace

extern const FunctionDescriptor kFramerateFunction{"Framerate", kParams, &framerate};
extern const FunctionDescriptor kFramerateNumeratorFunction{"FramerateNumerator", kParams,
                                                            &framerateNumerator};
extern const FunctionDescriptor kFramerateDenominatorFunction{"FramerateDenominator", kParams,
                                                              &framerateDenominator};
extern const FunctionDescriptor kFrameCountFunction{"FrameCount", kParams, &frameCount};
extern const FunctionDescriptor kWidthFunction{"Width", kParams, &width};
extern const FunctionDescriptor kHeightFunction{"Height", kParams, &height};

} // namespace ombrel::avs
