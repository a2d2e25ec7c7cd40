// azid: decodes an AC3 file to a 16-bit PCM stereo WAV file, as the audio preparation of a job
// runs it: azid -c normal -g12db "audio0.ac3" "audio0.wav".

#include "azid/Ac3ToWav.h"
#include "azid/AzidError.h"
#include "azid/AzidOptions.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <string>
#include <vector>

using namespace ombrel::azid;

namespace {

void printHelp() {
    std::printf(
        "Usage: azid [-c none|light|normal|heavy] [-g<N>db] <input.ac3> <output.wav>\n"
        "\n"
        "Decodes AC3 audio to a 16-bit PCM stereo WAV file at the source's sample rate,\n"
        "mixed down with the mix levels the stream carries.\n"
        "  -c <mode>   dynamic range compression: none, light (half), normal (as the stream\n"
        "              asks, the default) or heavy (the stream's strong compression)\n"
        "  -g<N>db     raise the level by up to N dB, less when N dB would clip the loudest\n"
        "              sample; a negative N lowers the level by that much\n"
        "  --help      this text\n"
        "  --version   the version\n"
        "\n"
        "On failure azid writes the reason on standard error, leaves no output file and\n"
        "exits with status 1.\n");
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    std::string error;
    const auto options = parseAzidOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "azid: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        printHelp();
        return 0;
    }
    if (options->version) {
        std::printf("azid %s (Ombrel AC3 decoder)\n", OMBREL_AZID_VERSION);
        return 0;
    }
    try {
        convertAc3ToWav(*options);
    } catch (const AzidError& failure) {
        std::fprintf(stderr, "azid: %s\n", failure.what());
        return 1;
    }
    return 0;
}
