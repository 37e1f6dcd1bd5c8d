#include "resource/FileReader.h"

#include <sys/stat.h>

#include <cstdio>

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

bool FileReader::holds(const std::string& fullPath, const std::string& data) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) != data.size())
        return false;
    std::string content;
    return readWhole(fullPath, content) && content == data;
}

}  // namespace vt
