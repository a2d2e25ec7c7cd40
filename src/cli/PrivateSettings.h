#pragma once

#include "cli/Command.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace ombrel::cli {

// A command-line run's own settings: while the object lives, this process and every program it
// starts read and write a copy of the user's HKEY_CURRENT_USER registry file and an application
// data folder of their own, so a run never changes what the main window shows and uses next, and
// never meets the main window's Jobs folder (which the window empties when its queue is).
//
// The tool choices travel in the job's request and are never stored; what still needs the copy is
// what a job writes into the settings as it runs, for the programs it starts to read: the codec's
// key (its configuration, and each pass's mode, size and statistics file) and VirtualDubMod's
// preferences (its welcome pages marked as seen, its preview panes hidden for the run). The
// command also goes through the window's own steps, which keep the output's folder for "Save AVI"
// and forget a VirtualDubMod path that no longer leads to it. The job files live in the data
// folder, so that those of a killed run go with its folder.
//
// The copy is taken when the object is made, so the user's stored settings (the VirtualDubMod
// path, the codec's key, ...) are where the run starts from. It lives in a private folder,
// "<base>/<pid>-XXXXXX" with mode 0700, where <base> is $XDG_RUNTIME_DIR/ombrel-cli, or
// $XDG_CACHE_HOME/ombrel-cli (~/.cache/ombrel-cli) when there is no runtime folder. The programs
// find it through $OMBREL_USER_CONFIG_DIR and $OMBREL_DATA_DIR, which the child processes
// inherit. The folder goes and both variables are put back when the object goes; a run that was
// killed before that leaves its folder behind, and the next run removes it: its process no longer
// exists and nobody holds the lock on the folder's ".lock" file (flock) that a run holds as long as
// it lives.
//
// Usage, before anything reads the registry:
//
//     PrivateSettings settings;
//     if (!settings.isValid()) { report(settings.errorString()); return; }
//     ... Registry(RegistryRoot::CurrentUser) now reads and writes the copy ...
class PrivateSettings {
public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    bool isValid() const { return valid_; }
    // Why the folder could not be made or the settings not copied.
    QString errorString() const { return error_; }

    // The private folder, and the folders the two variables name inside it.
    QString path() const { return folder_ ? folder_->path() : QString(); }
    QString configFolder() const;
    QString dataFolder() const;

    // Where the private folders of this user's runs are made.
    static QString baseFolder();
    // Removes the private folders in `base` whose process no longer runs and whose lock nobody
    // holds.
    static void removeLeftovers(const QString& base);

private:
    bool prepare();

    std::optional<QTemporaryDir> folder_;
    std::optional<QByteArray> previousConfig_;
    std::optional<QByteArray> previousData_;
    int lockFd_ = -1;
    bool valid_ = false;
    QString error_;
};

// Runs a command on its own settings: `encode` runs jobs, which write the codec's key and
// VirtualDubMod's preferences as the main window's jobs do, but into its own copy.
template <int (*run)(CommandContext&)> int runOnPrivateSettings(CommandContext& context) {
    PrivateSettings settings;
    if (!settings.isValid()) {
        context.err << "ombrel-cli: " << settings.errorString() << '\n';
        return Failure;
    }
    return run(context);
}

} // namespace ombrel::cli
