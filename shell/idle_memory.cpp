#include "idle_memory.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace fuwa {

namespace {

bool IsFontFile(std::string_view path) {
    static constexpr std::string_view kEndings[] = {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa"};
    for (std::string_view end : kEndings) {
        if (path.size() < end.size()) continue;
        const std::string_view tail = path.substr(path.size() - end.size());
        bool same = true;
        for (std::size_t i = 0; i < end.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(tail[i])) == end[i];
        if (same) return true;
    }
    return false;
}

}  // namespace

std::size_t ReleaseIdleMemory() {
    std::size_t dropped = 0;
#if defined(__linux__)
    // The font library maps whole font files, and the kernel maps 64 kB
    // around each page it reads: a few dozen glyphs keep megabytes of each
    // face resident although Qt has drawn and cached them long ago.
    if (std::FILE* maps = std::fopen("/proc/self/maps", "re")) {
        char line[4096];
        while (std::fgets(line, sizeof line, maps) != nullptr) {
            unsigned long start = 0, end = 0;
            char perms[5] = {};
            int pathAt = 0;
            if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3) continue;
            std::string_view path(line + pathAt);
            while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.remove_suffix(1);
            // Only read-only private mappings: their pages always come back
            // unchanged from the file.
            if (perms[1] != '-' || perms[3] != 'p' || !IsFontFile(path)) continue;
            if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
                dropped += end - start;
        }
        std::fclose(maps);
    }
    malloc_trim(0);
#endif
    return dropped;
}

}  // namespace fuwa
