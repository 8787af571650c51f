#pragma once
// Where asset files are looked up: a bare name is resolved against the asset directory.
#include <cstddef>
#include <string>

namespace frost {

class Files {
public:
    static Files& instance();
    void setAssetDir(const std::string& dir) { dir_ = dir; }
    const std::string& assetDir() const { return dir_; }
    // Full path of an asset name. Names are plain file names; a name that tries to leave the
    // asset directory (absolute, or with "..") resolves to an empty string.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;
    bool readAll(const std::string& name, std::string& out) const;
    // The same, for a file that may hold at most maxBytes: a larger one is not read (false,
    // with *tooLarge set).
    bool readAll(const std::string& name, std::string& out, std::size_t maxBytes,
                 bool* tooLarge) const;

private:
    std::string dir_ = "assets";
};

}  // namespace frost
