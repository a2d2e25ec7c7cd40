#pragma once

#include "avs/script/ScriptError.h"

#include <gtest/gtest.h>
#include <span>
#include <string>

namespace ombrel::avs::test {

// A script that must be refused, with the error text and the place the error must name.
struct RefusedScript {
    const char* source;
    const char* message;
    int line;
    int column;
};

// Reads each script with `read` and checks that it throws the script error the case names.
template <typename Read> void expectRefused(std::span<const RefusedScript> cases, Read read) {
    for (const RefusedScript& c : cases) {
        try {
            read(std::string(c.source));
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.source;
            EXPECT_EQ(error.line(), c.line) << c.source;
            EXPECT_EQ(error.column(), c.column) << c.source;
        }
    }
}

} // namespace ombrel::avs::test
