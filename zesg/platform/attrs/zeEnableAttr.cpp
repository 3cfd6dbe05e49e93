/*
 * Lets a derived class change the default of the inherited enable field.
 */
#include <zesg/platform/attrs/zeEnableAttr.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeEnableAttr)
ZE_DEFINE_FIELDS(zeEnableAttr)

void zeEnableAttr::enableByDefault(Core::zeMetaObject* attrClass)
{
    const std::int32_t index = k_enable->getIndex();
    // The field is copied first because changing the inherited one would change the default for
    // the base class too.
    zeSmartPointer<Core::zeObject> copy = attrClass->getIndexedMetaField(index)->createCopyRef(Core::kZECopyShallow);
    auto* field = static_cast<Core::zeBoolMetaField*>(copy.get());
    field->setDefault(true);
    attrClass->validateAndSetMetaField(index, field);
}

} // namespace Qel::Attrs
