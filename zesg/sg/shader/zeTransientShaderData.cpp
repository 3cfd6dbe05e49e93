/*
 * Edits the class's own field descriptions at registration so that the inherited pass data is not
 * written to files.
 */
#include <zesg/sg/shader/zeTransientShaderData.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransientShaderData)

namespace {

// These must equal the registered field names, underscore included; makeTransient skips a name it
// cannot find, and that field would stay persistent.
constexpr const char* kTransientFields[] = {"_attrPushLists", "_attrPopLists", "_dataPumps", "_childLists"};

void makeTransient(Core::zeMetaObject* meta, const char* name)
{
    const std::int32_t index = meta->getMetaFieldIndex(name);
    if (index < 0)
        return;
    // Works on a copy, so that the field description inherited from zeShaderData stays persistent
    // for that class.
    zeSmartPointer<Core::zeObject> copy = meta->getIndexedMetaField(index)->createCopyRef(Core::kZECopyShallow);
    auto* field = static_cast<Core::zeMetaField*>(copy.get());
    field->setPersistent(false);
    meta->validateAndSetMetaField(index, field);
}

} // namespace

void zeTransientShaderData::arkRegisterUser()
{
    for (const char* name : kTransientFields)
        makeTransient(_Meta, name);
}

} // namespace Qel::Sg
