#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>

#include <cstdint>

namespace Qel::Core {

/// Objects by name, each held with a counted reference. Names are unique and compared byte for
/// byte; entries keep the order in which they were added, which is also the enumeration order.
/// The names and the objects are two reflected blocks, so the map is copied and stored like any
/// object; a map read from a file keeps only the entries both blocks hold.
class zeObjectStringMap : public zeObject
{
    ZE_OBJECT(zeObjectStringMap, zeObject)

public:
    std::int32_t getCount() const;
    /// The name and the object of entry `index` (below getCount()).
    const char* getName(std::int32_t index) const { return _names[index].c_str(); }
    zeObject* getObject(std::int32_t index) const { return _objects[index].get(); }

    /// The object mapped to `name`, or null.
    zeObject* find(const char* name) const;
    /// The index of the entry of `name`, or -1.
    std::int32_t findIndex(const char* name) const;

    /// Maps `name` to `object`, taking a reference and releasing the object the name mapped to
    /// before. Fails for a null or empty name, a null object or when out of memory.
    zeResult set(const char* name, zeObject* object);
    /// Maps `name` to `object` unless the name is mapped already (then fails, changing nothing).
    zeResult add(const char* name, zeObject* object);
    /// Removes the entry of `name`; fails when there is none.
    zeResult remove(const char* name);
    void removeAll();

    void postFileRead() override;

#define zeObjectStringMap_FIELDS(FIELD)                                                                 \
    FIELD(zeMemoryRef<zeStringRef>, names)                                                              \
    FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, objects)
    ZE_FIELDS(zeObjectStringMap)

private:
    zeResult append(const char* name, zeObject* object);
};

} // namespace Qel::Core
