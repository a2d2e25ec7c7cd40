// BlankClip(length=240, width=640, height=480, pixel_type="RGB32", fps=24, color=$000000): a clip
// of one colour, for tests and for scripts that need a background.

#include "avs/frame/FramePool.h"
#include "avs/frame/ImageOps.h"
#include "avs/functions/SizeArguments.h"
#include "avs/script/ExactNumber.h"
#include "avs/script/FunctionRegistry.h"

namespace ombrel::avs {

namespace {

class BlankClip : public VideoClip {
public:
    // Has no audio; the colour is kept until the first frame is asked for.
    BlankClip(const VideoProperties& video, RgbColour colour)
        : VideoClip(video, nullptr), colour_(colour) {}

    // The one picture is painted when first asked for, so a script that only looks at the
    // clip's size costs no memory.
    FramePtr frame(int) override {
        if (!picture_) {
            // This pool is made for the one picture only. picture_ keeps that frame, and the same
            // frame is returned for every frame number.
            FramePool pool(video_.format, video_.width, video_.height);
            std::shared_ptr<Frame> picture = pool.acquire();
            fillImage(picture->image, colour_);
            picture_ = picture;
        }
        // Each frame number shares this one object, so a change made by a caller would show in
        // every frame.
        return picture_;
    }

private:
    RgbColour colour_;
    FramePtr picture_;
};

constexpr ParamSpec kParams[] = {
    {"length", ParamType::Int, true}, {"width", ParamType::Int, true},
    {"height", ParamType::Int, true}, {"pixel_type", ParamType::String, true},
    {"fps", ParamType::Float, true},  {"color", ParamType::Int, true},
};

Value blankClip(const Arguments& arguments, CallContext&) {
    const std::string& name = arguments.functionName();
    VideoProperties video;
    const std::int64_t length = arguments.integer(0, 240);
    // Checked on the 64-bit value before the narrowing cast below, so the int cannot overflow.
    if (length < 1 || length > 10'000'000) {
        throw ScriptError(name + ": the length must be 1 to 10000000 frames");
    }
    video.frameCount = static_cast<int>(length);
    video.width = sizeArgument(arguments, 1, 640);
    video.height = sizeArgument(arguments, 2, 480);
    requireSize(name, video.width, video.height);
    // Matched without regard to case; "rgb" and "i420" are also accepted alongside "RGB32" and
    // "YV12".
    const std::string type = lowercase(arguments.string(3, "RGB32"));
    if (type == "rgb32" || type == "rgb") {
        video.format = PixelFormat::Rgb32;
    } else if (type == "yv12" || type == "i420") {
        video.format = PixelFormat::Yuv420p;
        // The chroma planes cover pairs of rows and columns, so 4:2:0 needs even sides.
        if (video.width % 2 || video.height % 2) {
            throw ScriptError(name + ": YV12 pictures need an even width and height");
        }
    } else {
        throw ScriptError(name + ": the pixel type must be \"RGB32\" or \"YV12\"");
    }
    if (arguments.has(4)) {
        const Value& fps = arguments.value(4);
        // An exact fraction from the script, such as the result of Framerate(), is kept as it is.
        // A plain number is turned into a fraction, and an empty result from that is rejected
        // below.
        const auto rate = fps.exact() ? fps.exact() : rationalFromDouble(fps.asNumber());
        // Exactly 1000 passes; 0, negative rates and anything above 1000 fail.
        if (!rate || rate->num <= 0 || toDouble(*rate) > 1000) {
            throw ScriptError(name + ": the frame rate must be above 0 and up to 1000");
        }
        video.rate = *rate;
    } else {
        video.rate = {24, 1};
    }
    // Only the low 24 bits are kept, so $FF123456 paints $123456.
    const auto colour = static_cast<std::uint32_t>(arguments.integer(5, 0) & 0xFFFFFF);
    return Value::ofClip(std::make_shared<BlankClip>(video, rgbFromHex(colour)));
}

} // namespace

extern const FunctionDescriptor kBlankClipFunction{"BlankClip", kParams, &blankClip};

} // namespace ombrel::avs
