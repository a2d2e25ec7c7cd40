#pragma once

#include "azid/AzidOptions.h"

#include <cstdint>

namespace ombrel::azid {

// Decodes options.input to options.output: 16-bit PCM stereo WAV at the source's rate, with the
// chosen compression and gain. The gain raises the level by up to gainDb decibels but never so
// far that the loudest sample would clip, which takes one more decoding pass to find out.
// Throws AzidError; options.output then does not exist. Once `stopRequested` (when given) returns
// true, it stops at the next packet and throws AzidStopped, leaving nothing it wrote.
void convertAc3ToWav(const AzidOptions& options, bool (*stopRequested)() = nullptr);

// A stop asked from outside ended the conversion.
struct AzidStopped {};

// The factor the samples are multiplied by: gainDb as a factor, lowered so that `peak`
// (the largest absolute sample, full scale 1.0) stays at full scale at most. A cut
// (gainDb < 0) applies as it is.
double gainFactor(double gainDb, float peak);

// A float sample (full scale 1.0) as a 16-bit sample, rounded and held within range.
std::int16_t toPcm16(float sample);

} // namespace ombrel::azid
