// azid: decodes an AC3 file to a 16-bit PCM stereo WAV file, as the audio preparation of a job
// runs it: azid -c normal -g12db "audio0.ac3" "audio0.wav".

#include "azid/Ac3ToWav.h"
#include "azid/AzidError.h"
#include "azid/AzidOptions.h"

extern "C" {
#include <libavutil/log.h>
}

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

using namespace ombrel::azid;

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
}

// A stop (the job stopped, or the program that started azid gone) lets the conversion remove the
// file it was writing before azid ends as the signal would have ended it.
void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

bool stopRequested() {
    return stopSignal != 0;
}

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
        "exits with status 1. Stopped by SIGTERM, SIGINT or SIGHUP, it removes what it\n"
        "wrote and ends by that signal.\n");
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
    installStopHandlers();
    try {
        convertAc3ToWav(*options, &stopRequested);
    } catch (const AzidError& failure) {
        std::fprintf(stderr, "azid: %s\n", failure.what());
        return 1;
    } catch (const AzidStopped&) {
        const int signal = stopSignal;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    return 0;
}
