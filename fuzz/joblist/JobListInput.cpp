// Feeds arbitrary text to the runner's job-list reader. A job list comes from a file anyone can
// edit, so every text must read as statements or end in the reader's own error (RunnerError),
// and what it reads must be what the runner relies on when it carries the statements out.

#include "FuzzInputs.h"
#include "vdubmod/RunnerError.h"
#include "vdubmod/SyliaParser.h"

#include <string>
#include <string_view>

namespace {

std::size_t countIndexMarks(const std::string& name) {
    std::size_t marks = 0;
    for (std::size_t at = name.find("[]"); at != std::string::npos; at = name.find("[]", at + 2)) {
        ++marks;
    }
    return marks;
}

} // namespace

void ombrel::fuzz::readJobListInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<vdub::SyliaStatement> statements;
    try {
        statements = vdub::parseSylia(text);
    } catch (const vdub::RunnerError& error) {
        // The error window shows the text: it must say where the list went wrong.
        require(std::string_view(error.what()).starts_with("Script error at line "));
        return;
    }
    int previousLine = 1;
    for (const vdub::SyliaStatement& statement : statements) {
        require(statement.line >= previousLine);
        previousLine = statement.line;
        require(!statement.name.empty() && statement.name.front() != '.');
        require(countIndexMarks(statement.name) == statement.indices.size());
    }
}
