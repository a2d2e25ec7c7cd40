// The runner's place in the program folder of a fault test that runs ombrel-cli: a program of the
// runner's version, so that the tool detection takes it as it takes the real one, which hands
// its run over to inject-fault in front of the real runner. exec keeps the process id, so the
// pipeline watches the real runner as it would without the fault.

#include <cstdio>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::vector<char*> arguments{const_cast<char*>(INJECT_FAULT), const_cast<char*>(REAL_RUNNER)};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    execv(INJECT_FAULT, arguments.data());
    std::perror("the fault runner's front cannot start " INJECT_FAULT);
    return 127;
}
