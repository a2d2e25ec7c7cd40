/*
 * Serves ".avs" scripts through the frame server library, loaded once and shared by every file,
 * stream and decoder opened from it. AVIFileInit and AVIFileExit count users under libraryMutex.
 * While the count is positive, `kept` holds the library; otherwise only open files hold it, and
 * `loaded` lets a later open find a library that is still alive. openScriptAviFile loads or reuses
 * the library, opens the script and wraps the clip so that it is destroyed before the library that
 * made it.
 */
#include "platform/avifile/AviFileFrameServer.h"

#include "avs/api/FrameServerLibrary.h"
#include "platform/Folders.h"
#include "platform/avifile/AviFileDib.h"

#include <QDir>

#include <mutex>

namespace ombrel {

namespace {

using avs::FrameServerLibrary;

std::mutex libraryMutex;
int users = 0;
// Kept while any user has not exited; files hold it too, so it outlives the last user's Exit
// while a file is open.
std::shared_ptr<FrameServerLibrary> kept;
// Weak, so it never keeps the library loaded by itself; it only lets a later open reuse a library
// that something still holds.
std::weak_ptr<FrameServerLibrary> loaded;

std::shared_ptr<FrameServerLibrary> frameServer(QString& error) {
    std::lock_guard lock(libraryMutex);
    // A library still held by a file or by `kept` is reused instead of being loaded a second time.
    if (auto library = loaded.lock()) {
        return library;
    }
    auto library = std::make_shared<FrameServerLibrary>();
    std::string reason;
    const QString inProgramFolder =
        QDir(folders::programFolder())
            .filePath(QString::fromLatin1(avs::kFrameServerLibraryFileName));
    // A bare name makes the dynamic linker search the system's library folders.
    std::string elsewhere;
    // The program folder is tried first; the bare name is tried only when that fails, and its own
    // error text is discarded.
    if (!library->load(inProgramFolder.toStdString(), reason) &&
        !library->load(avs::kFrameServerLibraryFileName, elsewhere)) {
        // The program folder is where it belongs; that failure says what is wrong.
        error = QString::fromStdString(reason);
        return nullptr;
    }
    loaded = library;
    // A library loaded while no user is counted is held only by the files opened from it, and it
    // unloads when the last of them closes.
    if (users > 0) {
        kept = library;
    }
    return library;
}

class ScriptDecoder : public AviFrameDecoder {
public:
    ScriptDecoder(std::shared_ptr<avs::Clip> clip, const BitmapInfoHeader& format)
        : clip_(std::move(clip)), format_(format) {}

    std::optional<DecodedFrame> getFrame(int n) override {
        // The bit count chosen by deliverableFormat picks the server's layout: 32 bits asks for
        // Rgb32 and 24 bits for Bgr24BottomUp, the pairs decodedFrame expects.
        const bool rgb32 = format_.biBitCount == 32;
        avs::FrameView frame;
        std::string error;
        if (!clip_->getFrame(n, rgb32 ? avs::PixelFormat::Rgb32 : avs::PixelFormat::Bgr24BottomUp,
                             frame, error)) {
            // The server's error text is dropped; the caller only learns that frame n could not be
            // decoded.
            return std::nullopt;
        }
        return decodedFrame(format_, frame);
    }

private:
    std::shared_ptr<avs::Clip> clip_;
    BitmapInfoHeader format_;
};

class ScriptStream : public AviStream {
public:
    ScriptStream(std::shared_ptr<FrameServerLibrary> library, std::shared_ptr<avs::Clip> clip)
        : library_(std::move(library)), clip_(std::move(clip)) {}

    std::optional<AviStreamInfo> info() const override {
        const avs::VideoInfo video = clip_->videoInfo();
        AviStreamInfo info;
        info.fccType = streamtypeVIDEO;
        info.fccHandler = 0;
        // AVI keeps the rate as a fraction: a 30000/1001 clip gives dwRate 30000 and dwScale 1001.
        info.dwRate = static_cast<std::uint32_t>(video.frameRate.num);
        info.dwScale = static_cast<std::uint32_t>(video.frameRate.den);
        info.dwLength = static_cast<std::uint32_t>(video.frameCount);
        info.rcFrame = {0, 0, video.width, video.height};
        return info;
    }

    // The position is not used; the format comes from the clip's single video description.
    std::optional<BitmapInfoHeader> readFormat(int) const override {
        const avs::VideoInfo video = clip_->videoInfo();
        BitmapInfoHeader header;
        header.biWidth = video.width;
        header.biHeight = video.height;
        // Yuv420p is described as YV12 at 12 bits per pixel; every other pixel format is described
        // as 32-bit RGB.
        if (video.pixelFormat == avs::PixelFormat::Yuv420p) {
            header.biCompression = fourCc('Y', 'V', '1', '2');
            header.biBitCount = 12;
        } else {
            header.biCompression = BI_RGB;
            header.biBitCount = 32;
        }
        // The product is taken in 64 bits before the division: 1920 × 1080 at 12 bits gives
        // 3110400 bytes.
        header.biSizeImage = static_cast<std::uint32_t>(static_cast<std::uint64_t>(video.width) *
                                                        video.height * header.biBitCount / 8);
        return header;
    }

    std::unique_ptr<AviFrameDecoder> getFrameOpen(const BitmapInfoHeader* wanted) override {
        const avs::VideoInfo video = clip_->videoInfo();
        const auto format = deliverableFormat(wanted, video.width, video.height);
        if (!format) {
            return nullptr;
        }
        // The decoder holds only the clip; the clip's deleter holds the library, so a decoder
        // alone still keeps the library loaded.
        return std::make_unique<ScriptDecoder>(clip_, *format);
    }

private:
    std::shared_ptr<FrameServerLibrary> library_;
    std::shared_ptr<avs::Clip> clip_;
};

class ScriptFile : public AviFile {
public:
    // The clip is released before the library that made it.
    ScriptFile(std::shared_ptr<FrameServerLibrary> library, std::shared_ptr<avs::Clip> clip)
        : library_(std::move(library)), clip_(std::move(clip)) {}

    std::optional<AviFileInfo> info() const override {
        const avs::VideoInfo video = clip_->videoInfo();
        AviFileInfo info;
        // An audio stream is counted when the clip has one, but videoStream serves only index 0.
        info.dwStreams = clip_->audioInfo().present ? 2 : 1;
        info.dwWidth = static_cast<std::uint32_t>(video.width);
        info.dwHeight = static_cast<std::uint32_t>(video.height);
        info.dwRate = static_cast<std::uint32_t>(video.frameRate.num);
        info.dwScale = static_cast<std::uint32_t>(video.frameRate.den);
        info.dwLength = static_cast<std::uint32_t>(video.frameCount);
        return info;
    }

    std::unique_ptr<AviStream> videoStream(int index) override {
        if (index != 0) {
            return nullptr;
        }
        return std::make_unique<ScriptStream>(library_, clip_);
    }

private:
    std::shared_ptr<FrameServerLibrary> library_;
    std::shared_ptr<avs::Clip> clip_;
};

} // namespace

std::unique_ptr<AviFile> openScriptAviFile(const QString& path, QString& error) {
    std::shared_ptr<FrameServerLibrary> library = frameServer(error);
    if (!library) {
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<avs::Clip> clip = library->server().openScript(path.toStdString(), reason);
    if (!clip) {
        error = QString::fromStdString(reason);
        return nullptr;
    }
    // Each holder of the clip also holds the library, so the clip always goes first.
    std::shared_ptr<avs::Clip> shared(clip.release(),
                                      [library](avs::Clip* released) { delete released; });
    // The copy of `library` captured by the deleter is released only when the last holder drops
    // the clip, so the library always outlives it.
    return std::make_unique<ScriptFile>(library, std::move(shared));
}

void AVIFileInit() {
    std::lock_guard lock(libraryMutex);
    ++users;
    // A library that open files already hold is taken into `kept`, so it stays loaded while this
    // user remains, even after those files close.
    if (!kept) {
        kept = loaded.lock();
    }
}

void AVIFileExit() {
    std::lock_guard lock(libraryMutex);
    // An Exit with no matching Init leaves the count at zero instead of going negative. The last
    // Exit drops `kept`, and the library unloads once no file holds it.
    if (users > 0 && --users == 0) {
        kept.reset();
    }
}

int aviFileUsers() {
    std::lock_guard lock(libraryMutex);
    return users;
}

} // namespace ombrel
