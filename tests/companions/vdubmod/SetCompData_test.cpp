// The codec state of a job list's SetCompData line as the runner takes it.

#include "vdubmod/RunnerError.h"
#include "vdubmod/RunnerSession.h"
#include "vdubmod/ScriptCommands.h"
#include "vdubmod/SyliaParser.h"
#include "xvid/XvidState.h"

#include <gtest/gtest.h>

namespace ombrel::vdub {
namespace {

// Runs "VirtualDub.video.SetCompData(<arguments>);" on a fresh session: the state it leaves, or
// the error it ends the job list with.
struct Outcome {
    std::optional<QByteArray> state;
    std::string error;
};

Outcome setCompData(const std::string& arguments) {
    const std::vector<SyliaStatement> statements =
        parseSylia("VirtualDub.video.SetCompData(" + arguments + ");\r\n");
    Progress progress;
    RunnerSession session(std::string(), progress);
    session.settings().video.codecState = QByteArray("left by an earlier statement");
    Outcome outcome;
    try {
        runStatement(session, statements.at(0));
        outcome.state = session.settings().video.codecState;
    } catch (const RunnerError& failure) {
        outcome.error = failure.what();
    }
    return outcome;
}

TEST(SetCompData, TakesTheStatesThePassJobListsCarry) {
    XvidSettings secondPass;
    secondPass.mode = 2;
    secondPass.desired_size = 700000;
    secondPass.stats = QStringLiteral("/tmp/film é.avi_Ombrel_temp/1pass.stats");
    // The three lengths of the statistics path walk the text through its three paddings.
    for (const char* extra : {"", "x", "xx"}) {
        secondPass.stats += QLatin1String(extra);
        const QByteArray blob = xvidStateBlob(secondPass);
        const Outcome outcome =
            setCompData(std::to_string(blob.size()) + ",\"" + blob.toBase64().toStdString() + "\"");
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.state, blob) << blob.size();
    }
    const Outcome none = setCompData("0,\"\"");
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(none.state, std::nullopt) << "the codec's own settings";
}

TEST(SetCompData, AcceptsBase64AndRefusesEverythingElse) {
    const std::string notBase64 =
        "Script error at line 1: VirtualDub.video.SetCompData: the codec state is not valid Base64";
    const struct {
        const char* arguments;
        std::optional<QByteArray> state; // nothing: refused with `error`
        std::string error;
    } cases[] = {
        {R"(3,"QUJD")", QByteArray("ABC"), ""},
        {R"(1,"QQ==")", QByteArray("A"), ""},
        {R"(2,"QUI=")", QByteArray("AB"), ""},
        {R"(3,"/+/+")", QByteArray("\xff\xef\xfe"), ""},
        // Without its padding.
        {R"(1,"QQ")", QByteArray("A"), ""},
        {R"(2,"QUI")", QByteArray("AB"), ""},
        // A last character that completes no byte is left over.
        {R"(3,"QUJDQ")", QByteArray("ABC"), ""},
        // The size must be the decoded one.
        {R"(5,"AAAA")", std::nullopt,
         "Script error at line 1: VirtualDub.video.SetCompData: the codec state holds 3 bytes, "
         "not 5"},
        {R"(4,"")", std::nullopt,
         "Script error at line 1: VirtualDub.video.SetCompData: the codec state holds 0 bytes, "
         "not 4"},
        {R"(0,"QUJD")", std::nullopt,
         "Script error at line 1: VirtualDub.video.SetCompData: the codec state holds 3 bytes, "
         "not 0"},
        // Characters outside the alphabet, wherever they stand.
        {R"(1,"Q")", std::nullopt, notBase64},
        {R"(3,"QU JD")", std::nullopt, notBase64},
        {R"(3,"QUJD\n")", std::nullopt, notBase64},
        {R"(3,"QUJ*")", std::nullopt, notBase64},
        {R"(3,"-_AA")", std::nullopt, notBase64},
        {R"(3,"QUJ\xc3")", std::nullopt, notBase64},
        // Padding that does not end the text at a multiple of four, or text after it.
        {R"(1,"QQ=")", std::nullopt, notBase64},
        {R"(1,"QQ===")", std::nullopt, notBase64},
        {R"(3,"QUJD=")", std::nullopt, notBase64},
        {R"(1,"QQ==QUJD")", std::nullopt, notBase64},
        {R"(3,"QUJD=xyz")", std::nullopt, notBase64},
        {R"(3,"QUJD\x00QUJD")", std::nullopt, notBase64},
        {R"(0,"====")", std::nullopt, notBase64},
    };
    for (const auto& c : cases) {
        const Outcome outcome = setCompData(c.arguments);
        EXPECT_EQ(outcome.state, c.state) << c.arguments;
        EXPECT_EQ(outcome.error, c.error) << c.arguments;
    }
}

} // namespace
} // namespace ombrel::vdub
