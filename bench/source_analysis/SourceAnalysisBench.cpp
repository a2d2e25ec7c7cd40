// The analysis reads headers only, so a 4 GB file must take about as long as a 1 MB file with
// the same headers. Prints the median time of each, side by side, and their ratio; exits with 1
// when a ratio is above 1.5.

#include "source/AviBuilder.h"
#include "source/SourceAnalysis.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace ombrel;
using namespace ombrel::test;

namespace {

constexpr int runs = 2001;
constexpr double maximumRatio = 1.5;
constexpr std::uint64_t megabyte = 1u << 20;
constexpr std::uint64_t gigabyte = 1u << 30;

// The headers FFmpeg writes for a one-hour clip with two audio streams: index space reserved
// in every stream list, an OpenDML header list, an INFO list, JUNK before the movie data.
std::vector<Node> clipHeaders() {
    const MainHeaderSpec main{40000, 90000, 720, 576, 3};
    const auto withTrailer = [](Node stream) {
        stream.children.push_back(junk(4120));
        return stream;
    };
    return {list("hdrl", {avih(main), withTrailer(videoStream("XVID", main)),
                          withTrailer(audioStream({0x55, 2, 48000, 16000})),
                          withTrailer(audioStream({0x2000, 6, 48000, 56000})),
                          list("odml", {leaf("dmlh", ByteVector(248, 0))})}),
            list("INFO", {leaf("ISFT", ByteVector(14, 'x'))}), junk(1016)};
}

bool writeSparse(const QString& path, std::uint32_t riffSize, std::uint64_t fileSize,
                 bool openDml) {
    if (!writeFile(path, aviHeaders(clipHeaders(), riffSize))) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    // OpenDML goes on in RIFF "AVIX" chunks of 1 GB, each with its movie list.
    for (std::uint64_t at = riffSize + 8u; openDml && at + 24 <= fileSize; at += gigabyte) {
        const auto size = static_cast<std::uint32_t>(std::min(gigabyte, fileSize - at) - 8);
        ByteVector header;
        putCode(header, "RIFF");
        put32(header, size);
        putCode(header, "AVIX");
        putCode(header, "LIST");
        put32(header, size - 12);
        putCode(header, "movi");
        if (!file.seek(qint64(at)) ||
            file.write(reinterpret_cast<const char*>(header.data()), 24) != 24) {
            return false;
        }
    }
    return file.resize(qint64(fileSize));
}

double microseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    QTemporaryDir folder;
    struct Subject {
        const char* name;
        QString path;
        std::vector<double> times;
    };
    std::vector<Subject> subjects{
        {"1 MB file", folder.filePath("small.avi"), {}},
        {"4 GB sparse file, one RIFF chunk", folder.filePath("large.avi"), {}},
        {"4 GB sparse file, OpenDML", folder.filePath("opendml.avi"), {}},
    };
    const std::uint64_t large = 4 * gigabyte + megabyte;
    if (!writeSparse(subjects[0].path, megabyte - 8, megabyte, false) ||
        !writeSparse(subjects[1].path, 0xFFFFFFF0u, large, false) ||
        !writeSparse(subjects[2].path, gigabyte - 8, large, true)) {
        std::fprintf(stderr, "bench_source_analysis: cannot write the test files\n");
        return 2;
    }
    // Every file must be read, and read alike apart from its size.
    for (const Subject& subject : subjects) {
        const SourceAnalysis analysis = analyseAvi(subject.path);
        if (!analysis.accepted() || !analysis.properties().hasSecondAudio()) {
            std::fprintf(stderr, "bench_source_analysis: %s was not read\n", subject.name);
            return 2;
        }
    }
    // Interleaved, so that the files share whatever state the machine is in.
    for (int run = 0; run < runs; ++run) {
        for (Subject& subject : subjects) {
            const auto start = std::chrono::steady_clock::now();
            const SourceAnalysis analysis = analyseAvi(subject.path);
            subject.times.push_back(microseconds(std::chrono::steady_clock::now() - start));
            if (!analysis.accepted()) {
                return 2;
            }
        }
    }
    const double base = median(subjects[0].times);
    bool withinBound = true;
    std::printf("AVI analysis, median of %d runs each\n", runs);
    for (const Subject& subject : subjects) {
        const double time = median(subject.times);
        const double ratio = time / base;
        std::printf("  %-34s %8.1f us   ratio %.2f\n", subject.name, time, ratio);
        withinBound = withinBound && ratio <= maximumRatio;
    }
    std::printf("bound: ratio <= %.1f: %s\n", maximumRatio, withinBound ? "met" : "NOT met");
    return withinBound ? 0 : 1;
}
