/*
 * Lists a folder and builds or checks paths of files in it, asking the file system on every call.
 * getFilePath simply joins, while getContainedFilePath accepts only names that resolve to a
 * regular file inside the folder. Both listings share one helper that filters and sorts.
 */
#include <zesg/platform/core/zeFolder.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeFolder)
ZE_DEFINE_FIELDS(zeFolder)

namespace {

bool sameTextIgnoringCase(const std::string& a, const char* b)
{
    std::string other(b);
    // The sizes are compared first because std::equal reads as many characters from `other` as `a`
    // has. The unsigned parameters matter, as std::tolower is undefined for negative values.
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

template <class Keep>
std::vector<std::string> listEntries(const char* path, Keep&& keep)
{
    std::vector<std::string> names;
    std::error_code error;
    if (path == nullptr)
        return names;
    // An error ends the loop, and the names gathered so far are returned.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        if (keep(*it))
            names.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting makes the result repeatable. It goes by character
    // value: "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool zeFolder::exists() const
{
    std::error_code error;
    return !_path.isNull() && std::filesystem::is_directory(_path.c_str(), error);
}

std::string zeFolder::getFilePath(const char* fileName) const
{
    return (std::filesystem::path(_path.isNull() ? "" : _path.c_str()) / (fileName != nullptr ? fileName : "")).string();
}

bool zeFolder::hasFile(const char* fileName) const
{
    std::error_code error;
    return fileName != nullptr && exists() && std::filesystem::is_regular_file(getFilePath(fileName), error);
}

std::string zeFolder::getContainedFilePath(const char* fileName, bool* refused) const
{
    bool ignored = false;
    bool& refusedName = refused != nullptr ? *refused : ignored;
    // Stays true until the name passes the checks, so an empty result with false means an
    // acceptable name without a usable file.
    refusedName = true;
    if (fileName == nullptr || *fileName == '\0' || std::strpbrk(fileName, "\\:") != nullptr)
        return {};
    std::filesystem::path name(fileName);
    if (name.is_absolute() || name.has_root_path())
        return {};
    // Any ".." is refused, even in "a/../b", which would stay inside.
    for (const std::filesystem::path& part : name)
        if (part == "..")
            return {};
    refusedName = false;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::canonical(_path.isNull() ? "" : _path.c_str(), error);
    if (error)
        return {};
    // Resolves symbolic links, so the comparison below sees where the file really is.
    std::filesystem::path file = std::filesystem::canonical(folder / name, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return {};
    // Compares whole path components: for the folder /data/a, the file /data/ab/x differs at "ab",
    // though its text begins with the folder's.
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (folderEnd != folder.end())
    {
        refusedName = true;
        return {};
    }
    return file.string();
}

std::vector<std::string> zeFolder::listFiles(const char* extension) const
{
    return listEntries(_path.c_str(), [&](const std::filesystem::directory_entry& entry) {
        std::error_code error;
        // The extension includes its dot, so callers pass ".txt", not "txt"; null accepts every
        // regular file.
        return entry.is_regular_file(error) &&
               (extension == nullptr || sameTextIgnoringCase(entry.path().extension().string(), extension));
    });
}

std::vector<std::string> zeFolder::listFolders() const
{
    return listEntries(_path.c_str(), [](const std::filesystem::directory_entry& entry) {
        std::error_code error;
        return entry.is_directory(error);
    });
}

} // namespace Qel::Core
