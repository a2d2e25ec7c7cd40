/*
 * Checks the script parser by turning each parsed program back into a compact text and comparing
 * it with an expected tree. The show overloads print calls as name[args] and operators in
 * brackets, print floats as exact fractions, and prefix each statement with its source line. Bad
 * syntax goes through expectRefused, which matches the error text, line and column. Very deep
 * inputs must raise a ScriptError instead of recursing without bound.
 */
#include "avs/script/Parser.h"
#include "avs/script/ScriptError.h"
#include "companions/avs/script/RefusedScripts.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

// The tree as text: calls as name[args], named arguments as name=value, operators in brackets.
std::string show(const Expression& node) {
    switch (node.kind) {
    case Expression::Kind::Literal:
        switch (node.literal.type()) {
        case Value::Type::Int:
            return std::to_string(node.literal.asInt());
        case Value::Type::Float:
            // Floats print as their exact fraction, so 23.976 shows as f2997/125, which is
            // 23976/1000 reduced by 8.
            return "f" + std::to_string(node.literal.exact()->num) + "/" +
                   std::to_string(node.literal.exact()->den);
        case Value::Type::String:
            return "'" + node.literal.asString() + "'";
        case Value::Type::Bool:
            return node.literal.asBool() ? "true" : "false";
        default:
            return "?";
        }
    case Expression::Kind::Name:
        return node.name;
    case Expression::Kind::Call: {
        std::string out = node.name + "[";
        // Arguments are separated by commas; a named argument prints as name=value and a
        // positional one as its value alone.
        for (std::size_t i = 0; i < node.arguments.size(); ++i) {
            if (i) {
                out += ",";
            }
            if (!node.arguments[i].name.empty()) {
                out += node.arguments[i].name + "=";
            }
            out += show(*node.arguments[i].value);
        }
        return out + "]";
    }
    // Unary minus and not wrap their operand in brackets, which makes the parsed precedence
    // visible in the output.
    case Expression::Kind::Negate:
        return "(-" + show(*node.left) + ")";
    case Expression::Kind::Not:
        return "(!" + show(*node.left) + ")";
    case Expression::Kind::Binary:
        return "(" + show(*node.left) + node.op + show(*node.right) + ")";
    }
    // Reached only when kind holds a value the switch does not list.
    return "?";
}

// Each statement prints as its line and a colon, then target= for an assignment or "return " for a
// return, then its value and a semicolon.
std::string show(const Program& program) {
    std::string out;
    for (const Statement& statement : program.statements) {
        out += std::to_string(statement.line) + ":";
        if (statement.kind == Statement::Kind::Assignment) {
            out += statement.target + "=";
        } else if (statement.kind == Statement::Kind::Return) {
            out += "return ";
        }
        out += show(*statement.value) + ";";
    }
    return out;
}

TEST(Parser, BuildsStatementsAndExpressionTrees) {
    const struct {
        const char* source;
        const char* tree;
    } cases[] = {
        {"file = \"c.avi\"\nAVISource(file, audio=false)\nfrate = Framerate()\n"
         "DirectShowSource(file, fps=frate)",
         "1:file='c.avi';2:AVISource[file,audio=false];3:frate=Framerate[];"
         "4:DirectShowSource[file,fps=frate];"},
        {"DirectShowSource(\"x\", fps=23.976)", "1:DirectShowSource['x',fps=f2997/125];"},
        {"Crop(8, 72, -8, -72)", "1:Crop[8,72,(-8),(-72)];"},
        {"w = 1 + 2 * 3 - 4 / 2 % 3", "1:w=((1+(2*3))-((4/2)%3));"},
        {"x = -(1 + 2) * +3", "1:x=((-(1+2))*3);"},
        {"AVISource(\"a\").Crop(0, 0, 8, 8).ConvertToRGB",
         "1:ConvertToRGB[Crop[AVISource['a'],0,0,8,8]];"},
        {"\n\n  ConvertToRGB  \n# done\n", "3:ConvertToRGB;"},
        {"return last", "1:return last;"},
        {"b = !yes", "1:b=(!true);"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(parseScript(c.source)), c.tree) << c.source;
    }
}

TEST(Parser, RefusesBadSyntaxNamingLineAndColumn) {
    const test::RefusedScript cases[] = {
        {"Crop(1, 2", "Script error: expected \")\" but found the end of the script", 1, 10},
        {"a = \n", "Script error: expected a value but found the end of the line", 1, 5},
        {"AVISource(\"a\") Crop(1)",
         "Script error: expected the end of the line but found \"Crop\"", 1, 16},
        {"ok = 1\nx = (1 + )", "Script error: expected a value but found \")\"", 2, 10},
        {"c.", "Script error: expected a function name after \".\" but found the end of the script",
         1, 3},
    };
    // Columns are 1-based: the end of the script in Crop(1, 2 is column 10, just past its last
    // character.
    test::expectRefused(cases, [](const std::string& source) { parseScript(source); });
}

TEST(Parser, RefusesTreesDeepEnoughToExhaustTheStack) {
    // Four shapes nest 5000 to 10000 levels deep: brackets, prefix minus, a long chain of
    // additions and chained method calls. Each must throw rather than exhaust the stack.
    const std::string nested = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
    const std::string negated = "x = " + std::string(10000, '-') + "1";
    std::string chained = "x = 1";
    for (int i = 0; i < 10000; ++i) {
        chained += "+1";
    }
    std::string methods = "BlankClip()";
    for (int i = 0; i < 10000; ++i) {
        methods += ".ConvertToRGB";
    }
    for (const std::string& source : {nested, negated, chained, methods}) {
        EXPECT_THROW(parseScript(source), ScriptError);
    }
    // Fifty levels must still parse, so the depth limit lies above that.
    EXPECT_NO_THROW(parseScript("x = " + std::string(50, '(') + "1" + std::string(50, ')')));
}

} // namespace
} // namespace ombrel::avs
