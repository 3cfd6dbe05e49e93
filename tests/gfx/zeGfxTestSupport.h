#pragma once

#include <zesg/platform/core/zeCopyContext.h>
#include <zesg/platform/core/zeMetaField.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <vector>

namespace Qel::Test {

/// The bytes of a scene file holding `object` as its one entry.
inline std::vector<std::uint8_t> writeSceneFile(Core::zeObject* object)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("object"), object});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(contents, bytes);
    return bytes;
}

/// The one entry of a scene file read from `bytes`; null when the read fails.
inline zeSmartPointer<Core::zeObject> readSceneFile(const std::vector<std::uint8_t>& bytes)
{
    Core::zeZEBContents contents;
    if (Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "test.zeb", contents) != kSuccess ||
        contents.entries.size() != 1)
        return nullptr;
    return contents.entries[0].object;
}

/// `object` written to a scene file in memory and read back.
template <class T>
zeSmartPointer<T> roundTrip(T* object)
{
    zeSmartPointer<Core::zeObject> read = readSceneFile(writeSceneFile(object));
    return T::dynamicCast(read.get());
}

/// True when the two objects are of one class and their persistent fields hold alike values
/// (referenced objects compared field by field).
inline bool persistentFieldsAlike(const Core::zeObject* a, const Core::zeObject* b)
{
    if (a == nullptr || b == nullptr || a->getMeta() != b->getMeta())
        return false;
    Core::zeComparePairs pairs;
    Core::zeCompareContext context{true, &pairs};
    const Core::zeMetaObject* meta = a->getMeta();
    for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
    {
        const Core::zeMetaField* field = meta->getIndexedMetaField(i);
        if (field->isPersistent() && !field->isAlikeValue(field->locate(a), field->locate(b), context))
            return false;
    }
    return true;
}

} // namespace Qel::Test
