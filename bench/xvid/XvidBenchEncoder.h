#pragma once

#include "xvid/XvidSettings.h"

#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace ombrel {

// The codec configuration of each pass, made the way a job makes it: the fixed configuration and
// the pass's values written into an XviD registry key of the bench's own, the state read back as
// the job list's text and turned into settings as the job-list runner turns it.
class BenchConfiguration {
public:
    BenchConfiguration();
    std::optional<XvidSettings> pass(int mode, qint64 desiredKilobytes, const QString& stats,
                                     bool turbo = true, bool useBvop = true);
    QString errorText() const { return error_; }

private:
    QTemporaryDir home_;
    QString version_;
    QString error_;
};

struct PassResult {
    bool ok = false;
    QString error;
    int frames = 0;
    qint64 codedBytes = 0;     // frame data as encoded
    qint64 aviStreamBytes = 0; // the video stream in an AVI: data, padding, 24 bytes a frame
    double wallSeconds = 0;
    double cpuSeconds = 0; // this process's user and system time
};

// Runs one pass over a YUV4MPEG2 clip; writes the AVI when a path is given.
PassResult runXvidPass(const QString& clip, const XvidSettings& settings, const QString& avi = {});

} // namespace ombrel
