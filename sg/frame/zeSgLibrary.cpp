/*
 * Registers the scene graph's classes and, for reading files, those of the libraries beneath it.
 * kClassRegistrationList is the single source: libZESg_arkRegister() runs it and
 * zeGetClassRegistrationList() shows it to callers. createLibraryObject() does not register
 * anything itself but stores libZESg_arkRegister() in a library object. The initialized flag is
 * kept apart from the list, and running the list does not write it directly.
 */
#include "sg/frame/zeSgLibrary.h"

#include "platform/attrs/libZEAttrs.h"
#include "platform/core/zeLibrary.h"
#include "platform/core/zeMetaObject.h"
#include "platform/gfx/libZEGfx.h"
#include "platform/math/libZEMath.h"
#include "platform/utils/libZEUtils.h"
#include "sg/animation/zeTransformSource.h"
#include "sg/frame/zeSgDefs.h"
#include "sg/nodes/zeAttrSet.h"
#include "sg/nodes/zeBillboard.h"
#include "sg/nodes/zeCamera.h"
#include "sg/nodes/zeDOFCamera.h"
#include "sg/nodes/zeGeometry.h"
#include "sg/nodes/zeGroup.h"
#include "sg/nodes/zeLightSet.h"
#include "sg/nodes/zeLightStateSet.h"
#include "sg/nodes/zeLod.h"
#include "sg/nodes/zeModelViewTransformRecorder.h"
#include "sg/nodes/zeNode.h"
#include "sg/nodes/zeOverrideAttrSet.h"
#include "sg/nodes/zeStoreTransform.h"
#include "sg/nodes/zeSwitch.h"
#include "sg/nodes/zeTextureTransformRecorder.h"
#include "sg/nodes/zeTimeSwitch.h"
#include "sg/nodes/zeTimeTransform.h"
#include "sg/nodes/zeTimeTransform1_5.h"
#include "sg/nodes/zeTransform.h"
#include "sg/nodes/zeTransformRecorder.h"
#include "sg/render/zeAttrStack.h"
#include "sg/render/zeAttrStackManager.h"
#include "sg/render/zeBlendMatricesAttrPool.h"
#include "sg/render/zeLightStateAttrPool.h"
#include "sg/render/zeMatrixObjectPool.h"
#include "sg/render/zeModelViewMatrixAttrPool.h"
#include "sg/render/zeProjectionMatrixAttrPool.h"
#include "sg/render/zeRenderPackage.h"
#include "sg/render/zeSorter.h"
#include "sg/render/zeTextureMatrixAttrPool.h"
#include "sg/render/zeTimeAttrPool.h"
#include "sg/render/zeVertexBlendMatrixAttrPool.h"
#include "sg/render/zeVertexBlendMatrixListAttrPool.h"
#include "sg/traversal/zeCommonTraversal.h"
#include "sg/traversal/zeFrustCullTraversal.h"
#include "sg/traversal/zeTransformStack.h"
#include "sg/traversal/zeTraversal.h"

namespace Qel {

namespace {

// Set by _libZESg_Init() and zeOnClassRegistration(). Nothing sets it back, so once true it stays
// true until the process ends.
bool libraryInitialized = false;

// The library's classes in registration order; a new class takes its place in this list.
constexpr Core::zeArkRegisterFunction kClassRegistrationList[] = {
    &Sg::zeNonRefCountedAttrSetList::arkRegister,
    &Sg::zeAttrSet::arkRegister,
    &Sg::zeNonRefCountedAttrStackManagerList::arkRegister,
    &Sg::zeAttrStackManager::arkRegister,
    &Sg::zeAttrStackList::arkRegister,
    &Sg::zeAttrStack::arkRegister,
    &Sg::zeBillboard::arkRegister,
    &Sg::zeDOFCamera::arkRegister,
    &Sg::zeCamera::arkRegister,
    &Sg::zeCommonTraversal::arkRegister,
    &Sg::zeFrustCullTraversal::arkRegister,
    &Sg::zeGeometryList::arkRegister,
    &Sg::zeGeometry::arkRegister,
    &Sg::zeGroup::arkRegister,
    &Sg::zeLightSet::arkRegister,
    &Sg::zeLightStateSet::arkRegister,
    &Sg::zeLod::arkRegister,
    &Sg::zeNonRefCountedNodeList::arkRegister,
    &Sg::zeNodeListList::arkRegister,
    &Sg::zeNodeList::arkRegister,
    &Sg::zeNode::arkRegister,
    &Sg::zeOverrideAttrSet::arkRegister,
    &Sg::zeBlendMatricesAttrPool::arkRegister,
    &Sg::zeTextureMatrixAttrPool::arkRegister,
    &Sg::zeMatrixObjectPool::arkRegister,
    &Sg::zeVertexBlendMatrixListAttrPool::arkRegister,
    &Sg::zeVertexBlendMatrixAttrPool::arkRegister,
    &Sg::zeProjectionMatrixAttrPool::arkRegister,
    &Sg::zeTimeAttrPool::arkRegister,
    &Sg::zeModelViewMatrixAttrPool::arkRegister,
    &Sg::zeLightStateAttrPool::arkRegister,
    &Sg::zeAttrStackManagerPopFunctionList::arkRegister,
    &Sg::zeTraversalFunctionList::arkRegister,
    &Sg::zeSorter::arkRegister,
    &Sg::zeRenderPackageList::arkRegister,
    &Sg::zeRenderPackagePool::arkRegister,
    &Sg::zeRenderPackage::arkRegister,
    &Sg::zeSwitch::arkRegister,
    &Sg::zeTimeSwitch::arkRegister,
    &Sg::zeSpecialDoubleList::arkRegister,
    &Sg::zeTimeTransform::arkRegister,
    &Sg::zeTimeTransform1_5::arkRegister,
    &Sg::zeNonRefCountedTransformList::arkRegister,
    &Sg::zeTransformListList::arkRegister,
    &Sg::zeTransformList::arkRegister,
    &Sg::zeTransformStack::arkRegister,
    &Sg::zeTransform::arkRegister,
    &Sg::zeTextureTransformRecorder::arkRegister,
    &Sg::zeModelViewTransformRecorder::arkRegister,
    &Sg::zeStoreTransform::arkRegister,
    &Sg::zeTransformRecorder::arkRegister,
    &Sg::zeTransformSource::arkRegister,
    &Sg::zeTraversal::arkRegister,
};

} // namespace

// Runs the list from front to back. Whatever a registration function returns is not looked at, so
// it cannot cut the loop short.
void libZESg_arkRegister()
{
    for (Core::zeArkRegisterFunction registerClass : kClassRegistrationList)
        registerClass();
}

void _libZESg_Init()
{
    libraryInitialized = true;
}

namespace Sg {

// The call alone is the signal. The object is not looked at, so null does as well as any other,
// and repeated calls just write true again.
void zeOnClassRegistration(const Core::zeObject*)
{
    libraryInitialized = true;
}

// True means that one of the two setters has run, not that every class in the list is registered.
bool zeIsLibraryInitialized()
{
    return libraryInitialized;
}

// The span views the constant array without copying it, so it stays valid for the whole program
// and there is nothing to free.
std::span<const Core::zeArkRegisterFunction> zeGetClassRegistrationList()
{
    return kClassRegistrationList;
}

// The math library's volumes come first: a file's bounds may be of any volume class.
void zeArkRegisterForZEBFiles()
{
    libZEMath_arkRegister();
    Gfx::zeArkRegisterForZEBFiles();
    libZEAttrs_arkRegister();
    // Comes after the attribute library, whose classes the scene graph's pools hold as elements,
    // such as Attrs::zeTimeAttr in zeTimeAttrPool.
    libZESg_arkRegister();
    libZEUtils_arkRegister();
}

} // namespace Sg
} // namespace Qel

// Gives the caller a library object that knows how to register the scene graph. No class of the
// list is registered until that stored function is run.
void createLibraryObject(Qel::zeSmartPointer<Qel::Core::zeObject>& library)
{
    Qel::Core::zeLibrary* object =
        Qel::Core::zeLibrary::_instantiateFromPool(Qel::Core::zeGetMemoryPool(Qel::Core::kZEMemoryPoolMetaData));
    // Instantiation can give null, and then there is no object to hold the function.
    if (object != nullptr)
        object->setRegisterFunction(&Qel::libZESg_arkRegister);
    // Reached with null too when instantiation failed, so the caller must test `library` before
    // using it.
    library.adopt(object);
}
