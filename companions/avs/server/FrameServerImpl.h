/*
 * Declares the FrameServer that the library's factory function creates. It has no fields, so each
 * opened script is independent of the others.
 */
#pragma once

#include "avs/api/FrameServer.h"

namespace ombrel::avs {

class FrameServerImpl final : public FrameServer {
public:
    std::unique_ptr<Clip> openScript(const std::string& path, std::string& error) noexcept override;
    std::unique_ptr<Clip> openScriptText(const std::string& text, const std::string& scriptPath,
                                         std::string& error) noexcept override;
    std::string version() const override;
};

} // namespace ombrel::avs
