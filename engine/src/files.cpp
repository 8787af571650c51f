/*
 * Turns asset names into paths under dir_ and reads regular files from there. The other methods go
 * through fullPath(), whose empty result means the name was refused, and both readers leave the
 * output string alone when they fail.
 */
#include "frost/files.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace frost {

Files& Files::instance() {
    // Never deleted, so it stays usable while other static objects are being destroyed.
    static Files* files = new Files;
    return *files;
}

std::string Files::fullPath(const std::string& name) const {
    // A zero byte would cut the path short at c_str(), so the file opened would differ from the
    // name checked.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    // No ".." component anywhere: a name must stay inside the asset directory.
    std::size_t start = 0;
    // "a/../b" is refused at its second component, while "a..b" is one component and passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return {};
        start = end + 1;
    }
    if (dir_.empty()) return name;
    return dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
}

bool Files::exists(const std::string& name) const {
    const std::string path = fullPath(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::readAll(const std::string& name, std::string& out) const {
    if (!exists(name)) return false;
    std::ifstream in(fullPath(name), std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets failbit on ss but not badbit on in, so it counts as read.
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

bool Files::readAll(const std::string& name, std::string& out, std::size_t maxBytes,
                    bool* tooLarge) const {
    if (tooLarge) *tooLarge = false;
    const std::string path = fullPath(name);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    auto refuse = [&] {
        if (tooLarge) *tooLarge = true;
        return false;
    };
    // A file of exactly maxBytes is accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return refuse();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Read no more than one byte past the limit, in case the file grew since.
    std::string data;
    char buf[16384];
    // The last short read fails yet still delivers bytes, so gcount() decides: 20000 bytes arrive
    // as 16384, then 3616, then 0.
    while (data.size() <= maxBytes && in.read(buf, sizeof buf).gcount() > 0)
        data.append(buf, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return false;
    if (data.size() > maxBytes) return refuse();
    out = std::move(data);
    return true;
}

}  // namespace frost
