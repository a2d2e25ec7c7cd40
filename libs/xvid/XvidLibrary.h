#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace ombrel {

// libxvidcore, loaded at run time. Nothing links it: a machine without it runs everything else and
// reports XviD as missing.
//
// The library is looked up as "libxvidcore.so.4" in the current folder first, then in the system
// folders (/usr/local/lib, /usr/lib/<multiarch>, /lib/<multiarch>, /usr/lib, /lib). The
// environment variable OMBREL_XVID_LIBRARY_PATH (folders separated by ":") replaces that list, so
// tests and users can point at another copy or at an empty folder.
class XvidLibrary {
public:
    // The library's entry points and plug-ins, as xvid.h declares them.
    using EntryPoint = int (*)(void* handle, int operation, void* param1, void* param2);

    ~XvidLibrary();
    XvidLibrary(const XvidLibrary&) = delete;
    XvidLibrary& operator=(const XvidLibrary&) = delete;

    static QString fileName() { return QStringLiteral("libxvidcore.so.4"); }
    static QStringList defaultSearchFolders();
    // The first folder's copy of the library that exists, or an empty text.
    static QString find(const QStringList& folders);

    // Finds, loads and initialises the library. Null with the reason in *error when it is absent,
    // does not load, lacks an entry point or refuses to initialise.
    static std::shared_ptr<const XvidLibrary> load(const QStringList& folders, QString* error);
    // The same from the default folders; the first successful load is kept for the process.
    static std::shared_ptr<const XvidLibrary> loadDefault(QString* error);

    QString path() const { return path_; }
    // The version the library reports of itself, as text: "<major>.<minor>.<patch> final".
    QString versionText() const;
    // The processor count the library detected.
    int detectedThreads() const { return detectedThreads_; }
    // The encoder's motion-search threads when num_threads is 0: one for each processor but the
    // one that decoding the next pictures keeps busy, or none (everything on the caller's thread)
    // when that leaves fewer than two. The library's threads wait on each other row by row, so on
    // two processors any of them only slows the encoder and the frame feed down.
    int defaultThreads() const;

    EntryPoint global = nullptr;
    EntryPoint encore = nullptr;
    EntryPoint plugin2pass1 = nullptr;
    EntryPoint plugin2pass2 = nullptr;
    EntryPoint pluginSingle = nullptr;
    EntryPoint pluginLumiMasking = nullptr;

private:
    XvidLibrary() = default;

    void* handle_ = nullptr;
    QString path_;
    int actualVersion_ = 0;
    int detectedThreads_ = 1;
};

} // namespace ombrel
