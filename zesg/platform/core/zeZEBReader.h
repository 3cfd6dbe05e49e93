#pragma once

#include <zesg/platform/core/zeResult.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel::Core {

/// Reads scene files (see zeZEBFormat.h) into objects of the registered classes.
///
/// Every object is created through its class's meta object (an abstract stored class through its
/// concrete substitute, which then receives makeConcrete with the stored class), its stored fields
/// are matched to the current fields by name and type, references are resolved, and then every
/// object receives postFileRead, in file order (an object before the objects it references
/// first). Files are treated as hostile: every count, offset, index, type and reference is checked
/// before use, sizes before any allocation. A bad file gives kFailure, empty contents, no leaked
/// object and one warning "<file>: byte <offset>: <what was wrong>".
class zeZEBReader
{
public:
    /// `linker` (may be null) resolves references to objects of other files.
    explicit zeZEBReader(zeZEBLinker* linker = nullptr) : _linker(linker) {}

    zeResult readFromMemory(const std::uint8_t* data, std::size_t size, const char* sourceName,
                            zeZEBContents& contents);
    zeResult readFile(const char* path, zeZEBContents& contents);
    /// The message of the last failure.
    const std::string& getError() const { return _error; }

private:
    zeZEBLinker* _linker;
    std::string _error;
};

} // namespace Qel::Core
