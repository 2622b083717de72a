// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// mkdtemp replaces the X's in place, so this must be a writable array; from then on it holds the
// real absolute path that emptying and removal use.
char scratchFolder[] = "/tmp/varnochess-fuzz.XXXXXX";
bool entered = false;

}  // namespace

void EnterScratchFolder() {
    if (entered) return;
    if (mkdtemp(scratchFolder) == nullptr || chdir(scratchFolder) != 0) {
        std::perror("fuzz: scratch folder");
        std::abort();
    }
    // Set only after both calls succeed, so a repeated call neither makes a second folder nor
    // registers a second exit handler.
    entered = true;
    // The folder goes when the run ends, whatever it held.
    std::atexit([] {
        // rmdir removes only an empty folder, so the files go first.
        EmptyScratchFolder();
        if (chdir("/") == 0) rmdir(scratchFolder);
    });
}

void EmptyScratchFolder() {
    DIR* folder = opendir(scratchFolder);
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unlink((std::string(scratchFolder) + "/" + name).c_str());
    }
    closedir(folder);
}

void WriteScratchFile(const char* name, const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        std::perror("fuzz: scratch file");
        std::abort();
    }
    // An empty input skips fwrite but still leaves a file of length 0, since opening with "wb"
    // creates or truncates it.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

long ScratchFileLength(const char* name) {
    struct stat s;
    if (stat(name, &s) != 0) return -1;
    return static_cast<long>(s.st_size);
}

void Fault(const char* where, const std::string& details) {
    // The details may hold screen output: the start of them is enough.
    std::fprintf(stderr, "\n==== game state fault: %s\n%.2000s\n", where, details.c_str());
    // abort need not flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
}
