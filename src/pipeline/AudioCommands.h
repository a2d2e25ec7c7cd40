#pragma once

#include "pipeline/ToolCommand.h"

#include <QString>
#include <array>

namespace ombrel {

// The MP3 bitrates the audio settings offer, in kb/s; lame's lower and upper bounds in VBR and
// ABR mode are the neighbours of the chosen one.
inline constexpr std::array<int, 14> lame_bitrates{32,  40,  48,  56,  64,  80,  96,
                                                   112, 128, 160, 192, 224, 256, 320};

// lame's mode options for a mode ("VBR", "ABR", "CBR") and a bitrate text, each option after a
// blank: VBR at 128 gives " -h -v --vbr-new -b 112 -B 160". The first bitrate has no lower bound
// and the last no upper one; a bitrate outside the table (a hand-edited job) has neither. Any
// other mode gives no options at all (lame's defaults).
QString lameModeOptions(const QString& mode, const QString& bitrate);
// The same options as lame's arguments; the bitrate stays one argument whatever its text holds.
QStringList lameModeArguments(const QString& mode, const QString& bitrate);

// azid decoding stream `index` ("0" or "1") of the working folder from AC3 to WAV:
// "<program folder>/Azid/azid -c normal -g12db "<temp>/audio<N>.ac3" "<temp>/audio<N>.wav"".
ToolCommand azidCommand(const QString& programFolder, const QString& temp_dir,
                        const QString& index);

// lame encoding stream `index` to "<temp>/sound<N>.mp3": the program, the mode options, a blank,
// the quoted input, two blanks and the quoted output. The input is azid's WAV for an AC3 stream
// and the extracted file "<temp>/audio<N>.<format>" otherwise.
ToolCommand lameCommand(const QString& programFolder, const QString& temp_dir, const QString& index,
                        const QString& format, const QString& mode, const QString& bitrate);

} // namespace ombrel
