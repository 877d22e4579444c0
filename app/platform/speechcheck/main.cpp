// SPDX-License-Identifier: MIT
// pippet-speech-check [--parent PID] ACOUSTIC DICTIONARY LANGUAGE REQUESTS REQUESTS_DICTIONARY
//
// Builds the recogniser's decoder from these files the way the app does, in a process of its own:
// pocketsphinx ends (exit(1)) or crashes the process that loads some damaged models, and this one
// may go. Exits 0 when the model loads, 1 when it does not, 2 on a wrong command line. With
// --parent, it ends with the app that started it (PID), so a check stuck on a hung file system
// never outlives it.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/PocketSphinxDecoder.h"

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--parent") == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The app may have gone before the line above: this process has another parent then.
        if (::getppid() != static_cast<pid_t>(std::strtol(argv[2], nullptr, 10))) return 1;
        first = 3;
    }
    if (argc - first != 5) {
        std::fputs(
            "usage: pippet-speech-check [--parent PID] ACOUSTIC DICTIONARY LANGUAGE REQUESTS "
            "REQUESTS_DICTIONARY\n",
            stderr);
        return 2;
    }
    const pippet::PocketSphinxFiles files{argv[first], argv[first + 1], argv[first + 2], argv[first + 3],
                                          argv[first + 4]};
    return pippet::PocketSphinxDecoder::build(files) ? 0 : 1;
}
