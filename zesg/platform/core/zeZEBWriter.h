#pragma once

#include <zesg/platform/core/zeResult.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Core {

/// Writes scene files (see zeZEBFormat.h). Objects need no code of their own: their persistent
/// reflected fields are stored, and every object reachable from the contents is stored once.
/// Graphs of any depth are written without recursion.
class zeZEBWriter
{
public:
    /// `linker` (may be null) names the objects that belong to other files.
    explicit zeZEBWriter(zeZEBLinker* linker = nullptr) : _linker(linker) {}

    /// Encodes `contents` into `bytes` (replacing what they held). Fails, with empty bytes and
    /// the reason in getError(), when the graph breaks a rule the reader enforces: a cycle of
    /// counted references, an object made with its owner (a constructed field) held by a second
    /// such field, an enumeration field holding a value outside its enumeration, a reference or a
    /// typed list holding an object of another class. What this writes, the reader reads.
    zeResult writeToMemory(const zeZEBContents& contents, std::vector<std::uint8_t>& bytes);
    /// Writes `contents` to `path` through a temporary file in the same folder that replaces the
    /// target only once it is complete and flushed; on failure the old file is left as it was
    /// and a warning names the file and the reason.
    zeResult writeFile(const zeZEBContents& contents, const char* path);
    /// The message of the last failure.
    const std::string& getError() const { return _error; }

private:
    zeZEBLinker* _linker;
    std::string _error;
};

} // namespace Qel::Core
