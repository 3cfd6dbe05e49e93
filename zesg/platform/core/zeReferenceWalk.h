#pragma once

#include <zesg/platform/core/zeMemoryRefMetaField.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectRefMetaField.h>

namespace Qel::Core {

/// Calls `visit(child)` for every object that `object` holds through a counted reference
/// (reference fields and blocks of references), in field order; null references included.
/// With `persistentOnly`, fields that are not stored in files are left out.
template <class Visit>
void zeForEachCountedReference(const zeObject* object, bool persistentOnly, Visit&& visit)
{
    const zeMetaObject* meta = object->getMeta();
    for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
    {
        const zeMetaField* field = meta->getIndexedMetaField(i);
        if (persistentOnly && !field->isPersistent())
            continue;
        const void* slot = field->locate(object);
        if (field->getKind() == kZEFieldObjectRef)
        {
            auto* reference = static_cast<const zeObjectRefMetaField*>(field);
            if (reference->isReferenceCounted())
                visit(reference->getSlot(slot));
            continue;
        }
        if (field->getKind() != kZEFieldMemoryRef)
            continue;
        auto* block = static_cast<const zeMemoryRefMetaField*>(field);
        if (block->getElementField()->getKind() != kZEFieldObjectRef)
            continue;
        auto* element = static_cast<const zeObjectRefMetaField*>(block->getElementField());
        if (!element->isReferenceCounted())
            continue;
        for (std::int32_t k = 0; k < block->countOf(slot); ++k)
            visit(element->getSlot(block->elementOf(slot, k)));
    }
}

} // namespace Qel::Core
