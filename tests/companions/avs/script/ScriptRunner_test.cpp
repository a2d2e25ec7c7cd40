/*
 * Runs whole scripts through runScript with a fresh registry of built-in functions and checks
 * either the resulting clip or the error text. run() registers the built-ins anew for every call
 * and passes a fixed script path whose file name is what error messages show. errorOf() turns a
 * ScriptError into its text and returns a marker when nothing is thrown. The tests cover the
 * implicit last clip, exact frame rates, which value a script yields, error messages naming file
 * and line, and the limit on string growth.
 */
#include "avs/functions/BuiltinFunctions.h"
#include "avs/script/ScriptError.h"
#include "avs/script/ScriptRunner.h"

#include <gtest/gtest.h>

namespace ombrel::avs {
namespace {

ClipPtr run(const std::string& text) {
    FunctionRegistry functions;
    registerBuiltinFunctions(functions);
    // Error texts name only script.avs, the file name at the end of this path.
    return runScript(text, "/scripts/script.avs", functions);
}

std::string errorOf(const std::string& text) {
    try {
        run(text);
    } catch (const ScriptError& error) {
        return error.what();
    }
    // No expected message equals this marker, so a script that runs without error fails the
    // comparison.
    return "(no error)";
}

TEST(ScriptRunner, RunsStatementsWithTheImplicitLastAndCaseInsensitiveNames) {
    // Names match without regard to case (BLANKCLIP, crop, W and w). Crop(2, 4, -6, -8) on 64x48
    // leaves 56x36, so w is 112. AddBorders then adds 112 - 56 = 56 on the right, giving 112x36.
    const ClipPtr clip = run("BLANKCLIP(width=64, height=48, pixel_type=\"yv12\")\n"
                             "crop(2, 4, -6, -8)\n"
                             "w = Width() * 2\n"
                             "AddBorders(0, 0, W - Width(), 0)\n");
    EXPECT_EQ(clip->video().width, 112);
    EXPECT_EQ(clip->video().height, 36);
    EXPECT_EQ(clip->video().format, PixelFormat::Yuv420p);
}

TEST(ScriptRunner, CarriesExactFrameRatesThroughVariables) {
    const struct {
        const char* script;
        std::int64_t num;
        std::int64_t den;
    } cases[] = {
        {"BlankClip(fps=23.976)", 2997, 125},
        {"BlankClip(fps=25)", 25, 1},
        {"a = BlankClip(fps=29.970)\nfrate = Framerate(a)\nBlankClip(fps=frate)", 2997, 100},
        {"BlankClip(fps=24000.0 / 1001)", 24000, 1001},
    };
    // Rates stay exact fractions. 23.976 becomes 2997/125, and 29.970 becomes 2997/100 even after
    // passing through Framerate and a variable. 24000.0 / 1001 keeps its operands as 24000/1001.
    for (const auto& c : cases) {
        const ClipPtr clip = run(c.script);
        EXPECT_EQ(clip->video().rate.num, c.num) << c.script;
        EXPECT_EQ(clip->video().rate.den, c.den) << c.script;
    }
}

TEST(ScriptRunner, GivesTheLastExpressionOrElseLast) {
    // A bare variable as the final statement is the result, and a final assignment leaves last,
    // the clip of width 30. A return ends the script before the width-50 clip.
    EXPECT_EQ(run("a = BlankClip(width=10)\nb = BlankClip(width=20)\na")->video().width, 10);
    EXPECT_EQ(run("BlankClip(width=30)\nx = 5")->video().width, 30);
    EXPECT_EQ(
        run("BlankClip(width=30)\nreturn BlankClip(width=40)\nBlankClip(width=50)")->video().width,
        40);
}

TEST(ScriptRunner, ReportsErrorsNamingTheScriptAndTheLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"BlankClip()\n\nFoo(3)\n",
         "Script error: there is no function named \"Foo\" (script.avs, line 3)"},
        {"BlankClip()\nCrop(nothing, 1)",
         "Script error: there is no variable named \"nothing\" (script.avs, line 2)"},
        {"BlankClip()\nCrop(1, 2, 3)",
         "Script error: invalid arguments to function \"Crop\": the argument \"height\" is "
         "missing (script.avs, line 2)"},
        {"BlankClip()\nCrop(1, 2, 3, \"4\")",
         "Script error: invalid arguments to function \"Crop\": the argument \"height\" must be "
         "an integer, not a string (script.avs, line 2)"},
        {"BlankClip()\nAddBorders(1, 2, 3, 4, 5, 6)",
         "Script error: invalid arguments to function \"AddBorders\": it takes at most 6 "
         "arguments, not 7 (script.avs, line 2)"},
        {"BlankClip().LanczosResize(8, 8, tabs=3)",
         "Script error: invalid arguments to function \"LanczosResize\": it has no argument "
         "named \"tabs\" (script.avs, line 1)"},
        {"crop(0, 0, 8, 8)",
         "Script error: invalid arguments to function \"crop\": it needs a clip, and there is "
         "no clip before it (script.avs, line 1)"},
        {"x = 1 / 0", "Script error: division by zero (script.avs, line 1)"},
        {"x = \"a\" + 1", "Script error: \"+\" cannot combine a string and an integer "
                          "(script.avs, line 1)"},
        {"x = 1", "Script error: the script gives no video clip (script.avs, line 1)"},
        {"BlankClip()\nFramerate()", "Script error: the script gives a number, not a video clip "
                                     "(script.avs, line 2)"},
        {"BlankClip(\n", "Script error: expected a value but found the end of the script "
                         "(script.avs, line 2, column 1)"},
        {"x = LoadPlugin(\"/no/such/file.dll\")",
         "LoadPlugin: the plug-in file \"/no/such/file.dll\" does not exist (script.avs, line 1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.script), c.message) << c.script;
    }
}

TEST(ScriptRunner, StopsRunawayStringsInsteadOfEatingMemory) {
    // Doubling a 16-character string 40 times would reach 16 x 2^40 characters, so the runner must
    // stop with an error before that.
    std::string script = "s = \"0123456789abcdef\"\n";
    for (int i = 0; i < 40; ++i) {
        script += "s = s + s\n";
    }
    EXPECT_NE(errorOf(script).find("Script error: the string is too long"), std::string::npos);
}

} // namespace
} // namespace ombrel::avs
