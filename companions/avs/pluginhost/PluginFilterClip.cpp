/*
 * Applies a plug-in filter instance to a child clip. create() checks the child's format and turns
 * the script's arguments into the C argument array. Script argument i+1 becomes filter parameter
 * i, since argument 0 is the clip. It then asks the filter for an instance, which the clip owns
 * until destruction. Each frame is drawn by the child into the target image first, then the filter
 * draws on those same planes in place.
 */
#include "avs/pluginhost/PluginFilterClip.h"

#include "avs/pluginhost/PluginLibrary.h"
#include "avs/script/ScriptError.h"

#include <vector>

namespace ombrel::avs {

namespace {

// Both create and render get a zeroed buffer of this size, so a filter that writes nothing leaves
// an empty message.
constexpr std::size_t kErrorSize = 1024;

int formatBit(PixelFormat format) {
    return format == PixelFormat::Yuv420p ? OMBREL_AVS_YUV420P : OMBREL_AVS_RGB32;
}

// An empty message is replaced by a fixed text, so the script error never ends in a bare colon.
std::string errorText(const char* buffer) {
    return buffer[0] ? std::string(buffer) : std::string("it failed without saying why");
}

} // namespace

ClipPtr PluginFilterClip::create(const std::shared_ptr<PluginLibrary>& library,
                                 const OmbrelAvsFilter& filter, int formats,
                                 const std::string& name, const Arguments& arguments,
                                 const CallContext& context) {
    const ClipPtr& child = arguments.clip(0);
    const VideoProperties& video = child->video();
    // Example: a VirtualDub style function allows RGB32 only, so a YUV clip is refused with the
    // hint to convert first.
    if (!(formats & formatBit(video.format))) {
        throw ScriptError(name + ": the clip must be " +
                          (formats & OMBREL_AVS_RGB32
                               ? std::string("RGB32 (put ConvertToRGB() before it)")
                               : std::string("YUV 4:2:0")));
    }
    // The folder string must outlive the create call, because info points into it.
    const std::string folder = context.scriptFolder();
    const OmbrelAvsClipInfo info{video.width,      video.height,   formatBit(video.format),
                                 video.frameCount, video.rate.num, video.rate.den,
                                 folder.c_str()};
    // Arguments after the clip, in the order of the filter's parameters.
    std::vector<std::string> strings(filter.param_count);
    // The strings vector holds each string argument alive during create. A present non-string
    // argument points at an empty string, while an absent one keeps a null string_value.
    std::vector<OmbrelAvsArg> args(filter.param_count);
    for (int i = 0; i < filter.param_count; ++i) {
        const std::size_t bound = static_cast<std::size_t>(i) + 1;
        OmbrelAvsArg& arg = args[i];
        arg = OmbrelAvsArg{};
        if (!arguments.has(bound)) {
            continue;
        }
        arg.present = 1;
        const Value& value = arguments.value(bound);
        switch (value.type()) {
        case Value::Type::Int:
            arg.int_value = value.asInt();
            // An integer also fills float_value, so a float parameter given an integer reads it
            // there.
            arg.float_value = static_cast<double>(value.asInt());
            break;
        case Value::Type::Float:
            arg.float_value = value.asNumber();
            break;
        case Value::Type::String:
            strings[i] = value.asString();
            break;
        case Value::Type::Bool:
            arg.bool_value = value.asBool() ? 1 : 0;
            break;
        default:
            break;
        }
        arg.string_value = strings[i].c_str();
    }
    char error[kErrorSize] = {};
    // info, args and their strings live only for this call; the filter must copy what it keeps.
    void* instance = filter.create(&info, args.data(), error, sizeof error);
    if (!instance) {
        throw ScriptError(name + ": " + errorText(error));
    }
    // The clip holds the library, so the filter's code stays loaded while the instance exists.
    return ClipPtr(new PluginFilterClip(child, library, filter, instance, name));
}

PluginFilterClip::PluginFilterClip(ClipPtr child, std::shared_ptr<PluginLibrary> library,
                                   const OmbrelAvsFilter& filter, void* instance, std::string name)
    : VideoClip(child->video(), child->audio()), child_(std::move(child)),
      library_(std::move(library)), filter_(filter), instance_(instance), name_(std::move(name)),
      pool_(video_.format, video_.width, video_.height) {}

PluginFilterClip::~PluginFilterClip() {
    // Each instance from create is released exactly once, here.
    filter_.destroy(instance_);
}

FramePtr PluginFilterClip::frame(int n) {
    std::shared_ptr<Frame> picture = pool_.acquire();
    renderInto(n, picture->image);
    return picture;
}

void PluginFilterClip::renderInto(int n, const Image& target) {
    // RGB32 images have one plane, so only planes[0] and strides[0] are filled for them.
    child_->renderInto(n, target);
    OmbrelAvsPicture picture{};
    for (int plane = 0; plane < target.planeCount(); ++plane) {
        picture.planes[plane] = target.data[plane];
        picture.strides[plane] = target.linesize[plane];
    }
    char error[kErrorSize] = {};
    // A non-zero result becomes a FrameError for this frame only; the instance stays usable.
    if (filter_.render(instance_, n, &picture, error, sizeof error) != 0) {
        throw FrameError(name_ + ": " + errorText(error));
    }
}

} // namespace ombrel::avs
