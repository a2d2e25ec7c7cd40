#pragma once

// Runs programs for the companions' tests without a shell: arguments go to execvp as they are.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ombrel::testing {

struct ProcessResult {
    int exitCode = -1; // the exit status, or -1 when a signal ended the process
    int signal = 0;    // the signal that ended it
    std::string out;   // standard output
    std::string err;   // standard error
};

// A started program whose standard output and error are collected until it ends.
class ChildProcess {
public:
    // `environment` entries ("NAME=value") are added to this process's environment.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {}) {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (const std::string& entry : environment) {
                putenv(const_cast<char*>(entry.c_str()));
            }
            std::vector<char*> argv;
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
    }

    ~ChildProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
    }

    pid_t pid() const { return pid_; }

    // Reads output until `text` has appeared on standard output or the process closed it.
    bool readUntil(const std::string& text) {
        while (result_.out.find(text) == std::string::npos) {
            if (!pump(-1)) {
                return result_.out.find(text) != std::string::npos;
            }
        }
        return true;
    }

    ProcessResult wait() {
        while (pump(-1)) {
        }
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
        if (WIFEXITED(status)) {
            result_.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result_.signal = WTERMSIG(status);
        }
        return result_;
    }

private:
    // Reads what is there; false when both streams are closed.
    bool pump(int timeoutMs) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        const int open = (outFd_ >= 0) + (errFd_ >= 0);
        if (open == 0) {
            return false;
        }
        if (poll(fds, 2, timeoutMs) <= 0) {
            return true;
        }
        readFrom(fds[0], outFd_, result_.out);
        readFrom(fds[1], errFd_, result_.err);
        return true;
    }

    static void readFrom(const pollfd& fd, int& descriptor, std::string& into) {
        if (descriptor < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            return;
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, std::size_t(got));
        } else {
            close(descriptor);
            descriptor = -1;
        }
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool waited_ = false;
    ProcessResult result_;
};

inline ProcessResult runProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment = {}) {
    return ChildProcess(arguments, environment).wait();
}

} // namespace ombrel::testing
