/*
 * Turns script text into its final clip. parseScript builds the program and an Interpreter over a
 * CallContext runs it. Any ScriptError from either step is rethrown with the script's file name,
 * line and column added. A result that is not a clip becomes a ScriptError placed at the line of
 * the last statement.
 */
#include "avs/script/ScriptRunner.h"

#include "avs/script/Interpreter.h"
#include "avs/script/Parser.h"
#include "avs/script/ScriptError.h"

#include <filesystem>

namespace ombrel::avs {

std::string placeInScript(const std::string& message, const std::string& scriptPath, int line,
                          int column) {
    std::string place = std::filesystem::path(scriptPath).filename().string();
    if (line > 0) {
        place += ", line " + std::to_string(line);
    }
    if (column > 0) {
        place += ", column " + std::to_string(column);
    }
    return message + " (" + place + ")";
}

ClipPtr runScript(std::string_view text, const std::string& scriptPath,
                  FunctionRegistry& functions) {
    // Relative paths in the script start from this folder. A bare name such as "script.avs" gives
    // an empty folder.
    const std::string folder = std::filesystem::path(scriptPath).parent_path().string();
    CallContext context(folder, functions);
    Value result;
    int lastLine = 0;
    try {
        const Program program = parseScript(text);
        if (!program.statements.empty()) {
            // Taken before running so that a result of the wrong type can point at the final
            // statement. It stays 0 for an empty script, and that message then has no line.
            lastLine = program.statements.back().line;
        }
        Interpreter interpreter(context);
        result = interpreter.run(program);
    } catch (const ScriptError& error) {
        // The new error keeps the original line and column, so callers can still read the place as
        // numbers.
        throw ScriptError(placeInScript(error.what(), scriptPath, error.line(), error.column()),
                          error.line(), error.column());
    }
    if (result.type() != Value::Type::Clip) {
        const std::string problem = result.type() == Value::Type::Void
                                        ? "Script error: the script gives no video clip"
                                        : std::string("Script error: the script gives ") +
                                              Value::describe(result.type()) + ", not a video clip";
        throw ScriptError(placeInScript(problem, scriptPath, lastLine, 0), lastLine);
    }
    return result.asClip();
}

} // namespace ombrel::avs
