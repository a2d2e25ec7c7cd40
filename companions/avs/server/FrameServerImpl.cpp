/*
 * Opens scripts for the public interface. openScript reads the file, strips a UTF-8 byte-order
 * mark and passes the text to openScriptText. openScriptText gives the script a fresh registry of
 * built-in functions, runs it and wraps the resulting clip in a ScriptClip. Both methods are
 * noexcept: failure is a null pointer with the message in `error`.
 */
#include "avs/server/FrameServerImpl.h"

#include "avs/functions/BuiltinFunctions.h"
#include "avs/script/ScriptError.h"
#include "avs/script/ScriptRunner.h"
#include "avs/server/ScriptClip.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ombrel::avs {

std::unique_ptr<Clip> FrameServerImpl::openScript(const std::string& path,
                                                  std::string& error) noexcept {
    try {
        // Opened in binary so carriage returns reach the tokenizer unchanged; the tokenizer skips
        // them like spaces.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "The script \"" + path + "\" cannot be read: " + std::strerror(errno);
            return nullptr;
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        // Editors on other systems may put a byte-order mark in front.
        if (content.rfind("\xEF\xBB\xBF", 0) == 0) {
            content.erase(0, 3);
        }
        return openScriptText(content, path, error);
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "The script \"" + path + "\" could not be opened";
    }
    return nullptr;
}

std::unique_ptr<Clip> FrameServerImpl::openScriptText(const std::string& text,
                                                      const std::string& scriptPath,
                                                      std::string& error) noexcept {
    try {
        // A new registry per script, so functions added by one script's LoadPlugin do not carry
        // over to the next script.
        FunctionRegistry functions;
        registerBuiltinFunctions(functions);
        return std::make_unique<ScriptClip>(runScript(text, scriptPath, functions));
    } catch (const ScriptError& failure) {
        // ScriptError messages already name the script. The other exception types get the script
        // name added below.
        error = failure.what();
    } catch (const std::bad_alloc&) {
        error = placeInScript("Script error: out of memory", scriptPath, 0, 0);
    } catch (const std::exception& failure) {
        error = placeInScript(std::string("Script error: ") + failure.what(), scriptPath, 0, 0);
    } catch (...) {
        error = placeInScript("Script error: the script could not be run", scriptPath, 0, 0);
    }
    return nullptr;
}

std::string FrameServerImpl::version() const {
    return "Ombrel frame server " OMBREL_AVS_VERSION;
}

} // namespace ombrel::avs
