/*
 * Loads libxvidcore at run time, checks it, and hands out the entry points the encoder calls.
 * defaultSearchFolders() builds the folder list, find() picks the first folder that holds the
 * file, and load() opens it, resolves six symbols, initialises the library and checks that its
 * major API version matches xvid.h. loadDefault() keeps one shared instance per folder list behind
 * a mutex. The destructor closes the handle, so the library stays mapped for as long as any caller
 * holds the shared pointer.
 */
#include "xvid/XvidLibrary.h"

#include "xvid/XvidVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <dlfcn.h>
#include <xvid.h>

namespace ombrel {

namespace {

// Casts dlsym's untyped result to the entry-point type; a missing symbol yields null, which the
// caller turns into an error.
template <typename Function> bool resolve(void* handle, const char* name, Function& target) {
    target = reinterpret_cast<Function>(dlsym(handle, name));
    return target != nullptr;
}

} // namespace

// handle_ is null only when dlopen failed, so this closes every opened handle, including one whose
// load() later failed and dropped the object.
XvidLibrary::~XvidLibrary() {
    if (handle_) {
        dlclose(handle_);
    }
}

// isNull() tells an unset variable from an empty one: an empty value gives an empty list, so
// nothing is found and XviD is reported missing; "a::b" gives ["a", "b"].
QStringList XvidLibrary::defaultSearchFolders() {
    const QByteArray overridden = qgetenv("OMBREL_XVID_LIBRARY_PATH");
    if (!overridden.isNull()) {
        return QString::fromLocal8Bit(overridden).split(u':', Qt::SkipEmptyParts);
    }
    // A build-time text; when it is empty the two multiarch folders are left out.
    const QString multiarch = QStringLiteral(OMBREL_LIBRARY_ARCHITECTURE);
    QStringList folders{QDir::currentPath(), QStringLiteral("/usr/local/lib")};
    if (!multiarch.isEmpty()) {
        folders << QStringLiteral("/usr/lib/") + multiarch << QStringLiteral("/lib/") + multiarch;
    }
    folders << QStringLiteral("/usr/lib") << QStringLiteral("/lib");
    return folders;
}

QString XvidLibrary::find(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder), fileName());
        if (candidate.isFile()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}

std::shared_ptr<const XvidLibrary> XvidLibrary::load(const QStringList& folders, QString* error) {
    const QString path = find(folders);
    if (path.isEmpty()) {
        *error = QStringLiteral("%1 was not found in %2.")
                     .arg(fileName(), folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    // Built with new because the constructor is private and std::make_shared cannot reach it.
    std::shared_ptr<XvidLibrary> library(new XvidLibrary);
    library->path_ = path;
    // A path with a slash makes the dynamic linker take exactly this file.
    library->handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library->handle_) {
        *error =
            QStringLiteral("%1 does not load: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void* handle = library->handle_;
    // Stops at the first missing symbol, so dlerror() describes that one.
    if (!resolve(handle, "xvid_global", library->global) ||
        !resolve(handle, "xvid_encore", library->encore) ||
        !resolve(handle, "xvid_plugin_2pass1", library->plugin2pass1) ||
        !resolve(handle, "xvid_plugin_2pass2", library->plugin2pass2) ||
        !resolve(handle, "xvid_plugin_single", library->pluginSingle) ||
        !resolve(handle, "xvid_plugin_lumimasking", library->pluginLumiMasking)) {
        *error = QStringLiteral("%1 lacks an entry point of the XviD API: %2")
                     .arg(path, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }

    xvid_gbl_init_t init{};
    init.version = XVID_VERSION;
    // A negative return is the library's failure code; init has to succeed before the info query
    // below.
    if (library->global(nullptr, XVID_GBL_INIT, &init, nullptr) < 0) {
        *error = QStringLiteral("%1 refused to initialise.").arg(path);
        return nullptr;
    }
    xvid_gbl_info_t info{};
    info.version = XVID_VERSION;
    if (library->global(nullptr, XVID_GBL_INFO, &info, nullptr) < 0) {
        *error = QStringLiteral("%1 does not report its version.").arg(path);
        return nullptr;
    }
    // The structures of xvid.h are those of API 4; an older or newer major API would misread them.
    if (XVID_VERSION_MAJOR(info.actual_version) != XVID_VERSION_MAJOR(XVID_VERSION)) {
        *error = QStringLiteral("%1 is version %2; version %3.x is needed.")
                     .arg(path, xvidVersionText(info.actual_version))
                     .arg(int(XVID_VERSION_MAJOR(XVID_VERSION)));
        return nullptr;
    }
    library->actualVersion_ = info.actual_version;
    // A reported count of 0 or less is taken as one processor.
    library->detectedThreads_ = info.num_threads > 0 ? info.num_threads : 1;
    return library;
}

// A failed load leaves loaded null, so the next call tries again; a changed
// OMBREL_XVID_LIBRARY_PATH gives a different folder list and a fresh load. *error is written only
// when a load runs.
std::shared_ptr<const XvidLibrary> XvidLibrary::loadDefault(QString* error) {
    // Loaded once per folder list: the library stays mapped for the life of the process.
    static QMutex mutex;
    static QStringList loadedFrom;
    static std::shared_ptr<const XvidLibrary> loaded;
    const QStringList folders = defaultSearchFolders();
    QMutexLocker lock(&mutex);
    // Comparing the whole list means even a reordering of the same folders triggers a reload.
    if (!loaded || loadedFrom != folders) {
        loaded = load(folders, error);
        loadedFrom = folders;
    }
    return loaded;
}

QString XvidLibrary::versionText() const {
    return xvidVersionText(actualVersion_);
}

// Detected 4 gives 3 threads, 3 gives 2, and 2 gives 1, which is below 2 and so becomes 0.
int XvidLibrary::defaultThreads() const {
    const int besideTheFeed = detectedThreads_ - 1;
    return besideTheFeed >= 2 ? besideTheFeed : 0;
}

} // namespace ombrel
