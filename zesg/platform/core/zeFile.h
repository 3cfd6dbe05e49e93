#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Core {

/// A file of the file system, named by its path.
class zeFile : public zeNamedObject
{
    ZE_OBJECT(zeFile, zeNamedObject)

public:
    void setPath(const char* path) { _path = zeStringRef(path); }
    const char* getPath() const { return _path.c_str(); }
    /// True when the path names a regular file.
    bool exists() const;
    /// The size in bytes, or -1 when the file cannot be read.
    std::int64_t getSize() const;
    /// Reads the whole file, byte for byte; false (bytes emptied) when it cannot be read.
    bool read(std::vector<std::uint8_t>& bytes) const;
    bool readText(std::string& text) const;

#define zeFile_FIELDS(FIELD) FIELD(zeStringRef, path)
    ZE_FIELDS(zeFile)
};

} // namespace Qel::Core
