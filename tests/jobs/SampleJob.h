#pragma once

#include "jobs/JobFile.h"

namespace ombrel::test {

// A 100-minute 640 × 272 XviD film of 1400 MB into a 700 MB AVI, all under /films: every key a
// job file always holds is set; no audio, subtitles, logo, crop or resize.
inline JobSettings plainJob() {
    JobSettings job;
    job.VDM_path = QStringLiteral("/opt/ombrel/VirtualDubMod/VirtualDubMod");
    job.VDM_version = QStringLiteral("1.5.10.2");
    job.XviD_version = QStringLiteral("1.3.7 final");
    job.AVS_version = QStringLiteral("N/A");
    job.source = QStringLiteral("/films/film.avi");
    job.output = QStringLiteral("/films/film_new.avi");
    job.temp_dir = QStringLiteral("/films/film_new.avi_Ombrel_temp");
    job.new_avi_size = QStringLiteral("700");
    job.source_size = 1468006400;
    job.source_encoder = QStringLiteral("XviD");
    job.frames = 143856;
    job.source_width = 640;
    job.source_height = 272;
    job.fps = QStringLiteral("23.976");
    job.time = 6000;
    job.del_temp = true;
    job.priority = QStringLiteral("Idle");
    return job;
}

} // namespace ombrel::test
