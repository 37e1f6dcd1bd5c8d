/*
 * Reads whole files through stdio into a string or a byte vector, and compares a file with data in
 * memory through plain POSIX reads. The two read() overloads share one template; nothing is kept
 * between calls.
 */
#include "resource/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vt {

namespace {

template <typename Buffer>
bool readWhole(const std::string& path, Buffer& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char chunk[16384];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // A read that breaks off midway must not pass for a shorter file.
    if (!ok)
        out.clear();
    return ok;
}

}  // namespace

bool FileReader::read(const std::string& fullPath, std::string& out) {
    return readWhole(fullPath, out);
}

bool FileReader::read(const std::string& fullPath, std::vector<std::uint8_t>& out) {
    return readWhole(fullPath, out);
}

// Compared a chunk at a time, with no stream buffer: the writer's thread asks before each
// unchanged save, and a copy of the file would be an allocation each time.
bool FileReader::holds(const std::string& fullPath, const std::string& data) {
    struct stat st {};
    // A size that differs settles it without opening, and a pipe is never opened, which could
    // block.
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) != data.size())
        return false;
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[4096];
    std::size_t at = 0;
    bool same = true;
    while (same) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only the end of the file proves a match: 5000 equal bytes arrive as, say, 4096, 904,
            // then 0 with `at` at 5000.
            same = n == 0 && at == data.size();
            break;
        }
        const std::size_t got = static_cast<std::size_t>(n);
        // The file may have grown since stat, so the bound is tested before memcmp could run past
        // `data`.
        same = at + got <= data.size() && std::memcmp(chunk, data.data() + at, got) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

}  // namespace vt
