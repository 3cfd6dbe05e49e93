#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zeTestSupport {

/// A folder of its own for one test, removed with everything in it when the test ends.
class zeTemporaryFolder
{
public:
    zeTemporaryFolder()
        : _path(std::filesystem::temp_directory_path() /
                ("ze_core_tests-" + std::to_string(::getpid()) + "-" + std::to_string(_next++)))
    {
        std::filesystem::create_directories(_path);
    }
    ~zeTemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    zeTemporaryFolder(const zeTemporaryFolder&) = delete;
    zeTemporaryFolder& operator=(const zeTemporaryFolder&) = delete;

    /// The full path of `name` in the folder.
    std::string file(std::string_view name) const { return (_path / name).string(); }
    /// Writes `text` byte for byte to `name` and returns the file's full path.
    std::string write(std::string_view name, std::string_view text) const
    {
        std::string path = file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    static inline int _next = 0;
    std::filesystem::path _path;
};

/// Reads a whole file byte for byte.
inline std::string zeReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace zeTestSupport
