#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace ombrel {

// The version resource of a file: here the version note that the build puts into every
// executable and library of ours, an ELF section ".ombrel_version" holding
// "ProductVersion=<text>\n" and "FileVersion=<a.b.c.d>\n". A file without a readable note (a
// missing file, a file that is not ELF, a damaged one, a program of someone else's) has no
// version resource, and every text below is empty for it.
class FileVersionInfo {
public:
    // Major, minor, release, build; each fits in 16 bits as in a fixed file version.
    using Numbers = std::array<std::uint16_t, 4>;

    static constexpr QStringView fourNumbers = u"%d.%d.%d.%d";
    static constexpr QStringView threeNumbers = u"%d.%d.%d";

    explicit FileVersionInfo(const QString& path);

    bool hasVersionInfo() const { return hasVersionInfo_; }

    // The ProductVersion text; empty when the note has none.
    QString productVersion() const { return productVersion_; }

    // The file version with each "%d" of `format` replaced by the next number (major, minor,
    // release, build) and "%%" by "%". Empty when the file has no version resource.
    QString fileVersion(QStringView format = fourNumbers) const;

    // All zero when the file has no version resource.
    Numbers fileVersionNumbers() const { return numbers_; }

private:
    bool hasVersionInfo_ = false;
    QString productVersion_;
    Numbers numbers_{};
};

} // namespace ombrel
