/*
 * Builds enumeration descriptions and answers lookups between names and values by scanning the
 * entries in order. Names and values sit in two parallel arrays, so one index serves both.
 * zeLazyMetaEnum cuts the names out of the entry text, builds the description on the first call
 * and stores it in the caller's cache, which later calls return without looking at the other
 * arguments.
 */
#include <zesg/platform/core/zeMetaEnum.h>

#include <zesg/platform/core/zeInternalStringPool.h>
#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeReflection.h>

#include <cctype>
#include <cstring>
#include <new>

namespace Qel::Core {

zeMetaEnum* zeMetaEnum::createMetaEnum(const char* name, const char* const* valueNames,
                                       const std::int32_t* values, std::int32_t count)
{
    zeMemoryPool* pool = zeGetMemoryPool(kZEMemoryPoolMetaData);
    zeInternalStringPool* strings = zeInternalStringPool::getDefault();
    auto* meta = new (pool->malloc(sizeof(zeMetaEnum))) zeMetaEnum();
    meta->_name = strings->setString(name);
    meta->_count = count;
    meta->_names = static_cast<const char**>(pool->malloc(sizeof(const char*) * static_cast<std::size_t>(count)));
    meta->_values = static_cast<std::int32_t*>(pool->malloc(sizeof(std::int32_t) * static_cast<std::size_t>(count)));
    for (std::int32_t i = 0; i < count; ++i)
    {
        meta->_names[i] = strings->setString(valueNames[i]);
        meta->_values[i] = values[i];
    }
    return meta;
}

const char* zeMetaEnum::getValueName(std::int32_t index) const
{
    return index >= 0 && index < _count ? _names[index] : nullptr;
}

std::int32_t zeMetaEnum::getValue(std::int32_t index) const
{
    // A bad index gives 0, which may also be the value of a real entry; getValueName returns null
    // for a bad index and so tells the two apart.
    return index >= 0 && index < _count ? _values[index] : 0;
}

bool zeMetaEnum::getEnumValue(const char* valueName, std::int32_t& value) const
{
    if (valueName == nullptr)
        return false;
    for (std::int32_t i = 0; i < _count; ++i)
    {
        if (std::strcmp(_names[i], valueName) == 0)
        {
            value = _values[i];
            return true;
        }
    }
    return false;
}

const char* zeMetaEnum::findValueName(std::int32_t value) const
{
    for (std::int32_t i = 0; i < _count; ++i)
        if (_values[i] == value)
            return _names[i];
    return nullptr;
}

zeMetaEnum* zeLazyMetaEnum(zeMetaEnum*& cache, const char* name, const char* const* entries,
                           const std::int32_t* values, std::int32_t count)
{
    if (cache != nullptr)
        return cache;
    // Entries arrive as written in the enumeration ("kA = 1"); keep the names only.
    zeInternalStringPool* strings = zeInternalStringPool::getDefault();
    const char* names[256];
    for (std::int32_t i = 0; i < count && i < 256; ++i)
    {
        const char* entry = entries[i];
        std::size_t length = 0;
        // Stops at the first character that cannot be in a name: "kA = 1" ends at the space with
        // length 2, leaving "kA". The cast is needed because isalnum is undefined for negative
        // char values.
        while (entry[length] != '\0' && (std::isalnum(static_cast<unsigned char>(entry[length])) || entry[length] == '_'))
            ++length;
        names[i] = strings->setString(entry, length);
    }
    // The local array may go away after this, as createMetaEnum copies its pointers; at most 256
    // entries are kept.
    cache = zeMetaEnum::createMetaEnum(name, names, values, count < 256 ? count : 256);
    return cache;
}

} // namespace Qel::Core
