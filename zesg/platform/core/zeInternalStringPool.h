#pragma once

#include <cstddef>
#include <memory>

namespace Qel::Core {

/// Interns text: every distinct string is stored once, in the string memory pool, and lives until
/// the process ends. Used for names (classes, fields, nodes) and zeStringRef. Safe from any
/// thread: interning takes a lock (reading files and naming nodes intern, drawing does not).
class zeInternalStringPool
{
public:
    zeInternalStringPool();
    ~zeInternalStringPool();
    zeInternalStringPool(const zeInternalStringPool&) = delete;
    zeInternalStringPool& operator=(const zeInternalStringPool&) = delete;

    static zeInternalStringPool* getDefault();

    /// The interned copy of `text`; null for null.
    const char* setString(const char* text);
    /// The interned copy of the first `length` bytes of `text`.
    const char* setString(const char* text, std::size_t length);
    std::size_t getStringCount() const;

private:
    struct Table;
    std::unique_ptr<Table> _table;
};

} // namespace Qel::Core
