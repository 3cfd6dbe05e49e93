/*
 * Registers the model-view attribute and keeps its shared identity instance, which is built on
 * first request and dropped by a class destructor.
 */
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeModelViewMatrixAttr)
ZE_DEFINE_OBJECT(zeModelViewMatrixAttrList, zeModelViewMatrixAttr)

namespace {

zeSmartPointer<zeModelViewMatrixAttr>& identityAttr()
{
    // Being local to the function, the pointer is constructed on first call, whatever the order of
    // static initialisation.
    static zeSmartPointer<zeModelViewMatrixAttr> identity;
    return identity;
}

void releaseIdentityAttr()
{
    identityAttr() = nullptr;
}

} // namespace

void zeModelViewMatrixAttr::arkRegisterUser()
{
    getClassMeta()->registerClassDestructor(&releaseIdentityAttr);
}

zeModelViewMatrixAttr* zeModelViewMatrixAttr::getIdentityAttr()
{
    zeSmartPointer<zeModelViewMatrixAttr>& identity = identityAttr();
    if (!identity)
        identity.adopt(_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic)));
    return identity.get();
}

} // namespace Qel::Attrs
