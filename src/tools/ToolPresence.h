#pragma once

namespace ombrel {

// Whether the XviD codec and the frame server are installed, asked again before every job.
class ToolPresence {
public:
    virtual ~ToolPresence() = default;
    virtual bool xvidCodecFound() = 0;
    virtual bool avisynthFound() = 0;
};

} // namespace ombrel
