#pragma once

namespace ombrel {

// FFmpeg writes its own warnings about the files it reads to standard error. A front end whose
// standard error the user reads calls this once: every refusal already carries FFmpeg's reason.
void quietenMediaLibrary();

} // namespace ombrel
