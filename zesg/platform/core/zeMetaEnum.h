#pragma once

#include <cstdint>

namespace Qel::Core {

/// The reflected description of an enumeration: its name and its (name, value) pairs in order.
/// Meta enumerations live in the meta-data pool for the life of the process.
class zeMetaEnum
{
public:
    /// Copies the names (interned) and values of `count` entries.
    static zeMetaEnum* createMetaEnum(const char* name, const char* const* valueNames,
                                      const std::int32_t* values, std::int32_t count);

    const char* getName() const { return _name; }
    std::int32_t getCount() const { return _count; }
    const char* getValueName(std::int32_t index) const;
    std::int32_t getValue(std::int32_t index) const;
    /// The value named `valueName`; false (value untouched) when there is none.
    bool getEnumValue(const char* valueName, std::int32_t& value) const;
    /// The name of the first entry with `value`, or null.
    const char* findValueName(std::int32_t value) const;

private:
    zeMetaEnum() = default;

    const char* _name = "";
    const char** _names = nullptr;
    std::int32_t* _values = nullptr;
    std::int32_t _count = 0;
};

} // namespace Qel::Core
