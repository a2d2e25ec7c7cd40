#pragma once

#include "avs/clip/Clip.h"
#include "avs/frame/FramePool.h"
#include "avs/plugin/OmbrelAvsPlugin.h"
#include "avs/script/Function.h"

#include <memory>
#include <string>

namespace ombrel::avs {

class PluginLibrary;

// A plug-in filter applied to a clip: the filter draws on each picture of the clip in place.
class PluginFilterClip : public VideoClip {
public:
    // `formats` are the pixel formats the filter may be given (bits of OmbrelAvsPlugin.h).
    // Throws ScriptError when the clip's format does not suit or the filter refuses its
    // arguments.
    static ClipPtr create(const std::shared_ptr<PluginLibrary>& library,
                          const OmbrelAvsFilter& filter, int formats, const std::string& name,
                          const Arguments& arguments, const CallContext& context);
    ~PluginFilterClip() override;

    FramePtr frame(int n) override;
    void renderInto(int n, const Image& target) override;

private:
    PluginFilterClip(ClipPtr child, std::shared_ptr<PluginLibrary> library,
                     const OmbrelAvsFilter& filter, void* instance, std::string name);

    ClipPtr child_;
    std::shared_ptr<PluginLibrary> library_;
    const OmbrelAvsFilter& filter_;
    void* instance_;
    std::string name_;
    FramePool pool_;
};

} // namespace ombrel::avs
