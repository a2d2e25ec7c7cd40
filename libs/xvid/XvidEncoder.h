#pragma once

#include "xvid/XvidEncoderParameters.h"
#include "xvid/XvidLibrary.h"
#include "xvid/XvidSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ombrel {

// One picture handed to the encoder, in the format given to begin(). The encoder reads it during
// compress() only; the memory stays the caller's.
struct XvidPicture {
    // Yuv420: the Y, U and V planes (U and V of half width and height, rounded up).
    // Bgr24, Bgr32: data[0] only.
    const unsigned char* data[3] = {nullptr, nullptr, nullptr};
    // Bytes from the start of one row to the start of the next, for each plane used.
    int stride[3] = {0, 0, 0};
};

// One frame of the compressed stream.
struct XvidPacket {
    QByteArray bytes;      // the frame's data; empty in a first pass with discard1pass
    bool keyFrame = false; // an intra frame: mark it as a key frame in the index
    int codedSize = 0;     // the data's size as encoded, also when it was discarded
};

// Encodes a stream of pictures with libxvidcore under an XviD configuration (XvidSettings: from
// the registry key, or from a state blob, XvidState.h).
//
//   QString problem;
//   auto library = XvidLibrary::loadDefault(&problem);   // null: XviD is missing
//   XvidEncoder encoder(library);
//   XvidEncoderFormat format{width, height, 25, 1, XvidInputFormat::Bgr24, true};
//   if (!encoder.begin(settings, format)) fail(encoder.errorText());
//   std::vector<XvidPacket> packets;
//   for (each picture) {
//       if (!encoder.compress(picture, packets)) fail(encoder.errorText());
//       write(packets); packets.clear();
//   }
//   if (!encoder.flush(packets)) fail(encoder.errorText());
//   write(packets);
//   encoder.end();   // writes out the first pass's statistics; the destructor also ends
//
// Packets come out in decoding order. compress() gives at most one packet and may give none:
// a frame that is to become a B-frame waits for the picture after it, and with a packed bitstream
// the encoder holds one picture back to know which one is last. flush() gives what is still held.
// In all, a stream yields exactly as many packets as pictures went in, each to be written as one
// chunk (one frame) of an AVI video stream: its format's compression code (biCompression) is
// fourcc(), "XVID" normally; its stream header names the codec's handler, "xvid". With a packed
// bitstream some packets are placeholders of a few bytes that keep that count.
//
// Rate control follows "mode": a first pass (1) writes the statistics file named by "stats" (it
// is complete after end()); a second pass (2) reads it and aims the whole video stream, with 24
// bytes of AVI overhead a frame when container_type is 1, at "desired_size" kilobytes. begin()
// refuses a first pass that cannot write its statistics file and a second pass whose file is
// missing or damaged, and compress() a second pass given more pictures than the first pass saw.
//
// The settings of a job list's "VirtualDub.video.SetCompData(<size>,"<base64>");" line are
// xvidSettingsFromState() of the decoded bytes (XvidState.h); with SetCompData(0,"") they are the
// registry's, which the platform layer's VideoCompressor reads (platform/VideoCompressor.h: open
// the "xvid" compressor, setState() the blob, then settings() and library()).
//
// After a failed call the encoder is ended and errorText() says why; every later call fails.
class XvidEncoder {
public:
    explicit XvidEncoder(std::shared_ptr<const XvidLibrary> library);
    ~XvidEncoder();
    XvidEncoder(const XvidEncoder&) = delete;
    XvidEncoder& operator=(const XvidEncoder&) = delete;

    bool begin(const XvidSettings& settings, const XvidEncoderFormat& format);
    bool compress(const XvidPicture& picture, std::vector<XvidPacket>& packets);
    bool flush(std::vector<XvidPacket>& packets);
    void end();

    QString errorText() const { return error_; }
    bool isRunning() const { return handle_ != nullptr; }

    // Known after begin().
    quint32 fourcc() const { return parameters_ ? parameters_->fourcc : 0; }
    const XvidEncoderParameters* parameters() const {
        return parameters_ ? &*parameters_ : nullptr;
    }
    // The sum of codedSize of the packets handed out.
    qint64 codedBytes() const { return codedBytes_; }

private:
    bool fail(const QString& text);
    bool encode(const XvidPicture* picture, int frameNumber, bool last,
                std::vector<XvidPacket>& packets, bool* ended);
    void hold(const XvidPicture& picture);

    std::shared_ptr<const XvidLibrary> library_;
    std::optional<XvidEncoderParameters> parameters_;
    XvidEncoderFormat format_;
    void* handle_ = nullptr;
    QString error_;

    QByteArray statsPathBytes_;
    xvid_plugin_2pass1_t firstPass_{};
    xvid_plugin_2pass2_t secondPass_{};
    xvid_plugin_single_t singlePass_{};
    xvid_plugin_lumimasking_t lumiMasking_{};
    std::vector<xvid_enc_plugin_t> plugins_;
    std::vector<xvid_enc_zone_t> zones_;
    QByteArray output_;

    // The picture held back with a packed bitstream: its bytes and their layout.
    QByteArray heldBytes_;
    XvidPicture heldPicture_;
    bool holding_ = false;

    int picturesTaken_ = 0;
    int picturesEncoded_ = 0;
    qint64 codedBytes_ = 0;
    int statsFrames_ = 0;
};

} // namespace ombrel
