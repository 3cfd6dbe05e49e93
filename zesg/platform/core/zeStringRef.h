#pragma once

#include <cstring>

namespace Qel::Core {

/// Shared, immutable text: a handle to a string interned in the internal string pool.
///
/// Equal texts have equal handles, so comparison is a pointer comparison and copying is free.
/// The null handle stands for "no text" (`c_str()` returns null).
class zeStringRef
{
public:
    zeStringRef() = default;
    /// Interns `text` (null gives the null handle).
    explicit zeStringRef(const char* text);

    const char* c_str() const { return _text; }
    bool isNull() const { return _text == nullptr; }
    std::size_t length() const { return _text != nullptr ? std::strlen(_text) : 0; }

    friend bool operator==(zeStringRef a, zeStringRef b) { return a._text == b._text; }

private:
    const char* _text = nullptr;
};

} // namespace Qel::Core
