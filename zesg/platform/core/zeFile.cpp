/*
 * Answers questions about a path and reads its file whole. Each call asks the file system anew,
 * and failures come back as false or -1.
 */
#include <zesg/platform/core/zeFile.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeFile)
ZE_DEFINE_FIELDS(zeFile)

bool zeFile::exists() const
{
    std::error_code error;
    return !_path.isNull() && std::filesystem::is_regular_file(_path.c_str(), error);
}

std::int64_t zeFile::getSize() const
{
    std::error_code error;
    std::uintmax_t size = exists() ? std::filesystem::file_size(_path.c_str(), error) : 0;
    return exists() && !error ? static_cast<std::int64_t>(size) : -1;
}

bool zeFile::read(std::vector<std::uint8_t>& bytes) const
{
    bytes.clear();
    // Tested before opening, because on some platforms a directory can be opened as a stream.
    if (!exists())
        return false;
    std::ifstream file(_path.c_str(), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.bad())
        return true;
    bytes.clear();
    return false;
}

bool zeFile::readText(std::string& text) const
{
    // The bytes are copied without converting encoding or line ends; a failed read leaves `text`
    // empty.
    std::vector<std::uint8_t> bytes;
    bool read = this->read(bytes);
    text.assign(bytes.begin(), bytes.end());
    return read;
}

} // namespace Qel::Core
