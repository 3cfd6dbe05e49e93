/*
 * Ties the scene-graph classes together for registration and keeps the flag that tells whether the
 * library is in use. One constant table of register functions feeds both libZESg_arkRegister,
 * which calls its entries in order, and zeGetClassRegistrationList, which exposes it to callers.
 * The flag is raised either by the explicit init function or by the class registration hook, and
 * nothing here lowers it again. createLibraryObject wraps the same register function in a library
 * object, and zeArkRegisterForZEBFiles runs it among those of the other platform libraries.
 */
#include <zesg/sg/animation/zeAnimation.h>

#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/core/zeLibrary.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/libZEGfx.h>
#include <zesg/platform/math/libZEMath.h>
#include <zesg/platform/utils/libZEUtils.h>
#include <zesg/sg/animation/zeAnimationBinding.h>
#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeAnimationCombinerBoneInfo.h>
#include <zesg/sg/animation/zeAnimationDatabase.h>
#include <zesg/sg/animation/zeAnimationHierarchy.h>
#include <zesg/sg/animation/zeAnimationInfo.h>
#include <zesg/sg/animation/zeAnimationModifier.h>
#include <zesg/sg/animation/zeAnimationSequence.h>
#include <zesg/sg/animation/zeAnimationState.h>
#include <zesg/sg/animation/zeAnimationSystem.h>
#include <zesg/sg/animation/zeAnimationToken.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeAnimationTransitionDefinition.h>
#include <zesg/sg/animation/zeAnimationTransitionParams.h>
#include <zesg/sg/animation/zeAnimationTransitionPoint.h>
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>
#include <zesg/sg/animation/zeCompressedBezierAnimationSequenceQS.h>
#include <zesg/sg/animation/zeCompressedTransformSequence1_5Data.h>
#include <zesg/sg/animation/zeSpecialDoubleList.h>
#include <zesg/sg/animation/zeTransformSequence.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/animation/zeTransformSource.h>
#include <zesg/sg/compile/zeBoundingBoxesMaker.h>
#include <zesg/sg/compile/zeCompileTraversal.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeCompiledTransform.h>
#include <zesg/sg/compile/zeStaticGraph.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeDOFCamera.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGraphPath.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeStoreTransform.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/nodes/zeTimeTransform1_5.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include <zesg/sg/render/zeAttrStack.h>
#include <zesg/sg/render/zeAttrStackManager.h>
#include <zesg/sg/render/zeBlendMatricesAttrPool.h>
#include <zesg/sg/render/zeLightStateAttrPool.h>
#include <zesg/sg/render/zeMatrixObjectPool.h>
#include <zesg/sg/render/zeModelViewMatrixAttrPool.h>
#include <zesg/sg/render/zeProjectionMatrixAttrPool.h>
#include <zesg/sg/render/zeRenderPackage.h>
#include <zesg/sg/render/zeSorter.h>
#include <zesg/sg/render/zeTextureMatrixAttrPool.h>
#include <zesg/sg/render/zeTimeAttrPool.h>
#include <zesg/sg/render/zeVertexBlendMatrixAttrPool.h>
#include <zesg/sg/render/zeVertexBlendMatrixListAttrPool.h>
#include <zesg/sg/scene/zeHashedUserInfo.h>
#include <zesg/sg/scene/zeNodeRefResolver.h>
#include <zesg/sg/scene/zeProperty.h>
#include <zesg/sg/scene/zePropertyKey.h>
#include <zesg/sg/scene/zePropertyValue.h>
#include <zesg/sg/scene/zeSceneInfo.h>
#include <zesg/sg/scene/zeSimpleUserInfo.h>
#include <zesg/sg/scene/zeStringKey.h>
#include <zesg/sg/scene/zeStringValue.h>
#include <zesg/sg/scene/zeUserInfo.h>
#include <zesg/sg/shader/effects/zePlanarShadowProcessor.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeShader2.h>
#include <zesg/sg/shader/zeShaderData.h>
#include <zesg/sg/shader/zeShaderFunction.h>
#include <zesg/sg/shader/zeShaderProcessor.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/shader/zeTransientShaderData.h>
#include <zesg/sg/tools/zeVertexArrayHelper.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>
#include <zesg/sg/traversal/zeProbe.h>
#include <zesg/sg/traversal/zeTransformStack.h>
#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel {

namespace {

// Set at compile time, before any dynamic initialiser runs, so a class that registers during
// start-up cannot have its mark overwritten later. It sits in Qel's unnamed namespace, where both
// the init function and the functions in Sg can reach it.
bool libraryInitialized = false;

// The library's classes in registration order; a new class takes its place in this list.
constexpr Core::zeArkRegisterFunction kClassRegistrationList[] = {
    &Sg::zeAnimationList::arkRegister,
    &Sg::zeAnimation::arkRegister,
    &Sg::zeAnimationTransitionDefinitionList::arkRegister,
    &Sg::zeAnimationTransitionDefinition::arkRegister,
    &Sg::zeAnimationTransitionPointList::arkRegister,
    &Sg::zeAnimationTransitionPoint::arkRegister,
    &Sg::zeAnimationTransitionParams::arkRegister,
    &Sg::zeAnimationTrackList::arkRegister,
    &Sg::zeAnimationTrack::arkRegister,
    &Sg::zeAnimationBindingList::arkRegister,
    &Sg::zeAnimationBinding::arkRegister,
    &Sg::zeAnimationCombinerList::arkRegister,
    &Sg::zeAnimationCombiner::arkRegister,
    &Sg::zeAnimationCombinerBoneInfoPool::arkRegister,
    &Sg::zeAnimationCombinerBoneInfoListList::arkRegister,
    &Sg::zeAnimationCombinerBoneInfoList::arkRegister,
    &Sg::zeAnimationCombinerBoneInfo::arkRegister,
    &Sg::zeAnimationDatabaseList::arkRegister,
    &Sg::zeAnimationDatabase::arkRegister,
    &Sg::zeAnimationHierarchy::arkRegister,
    &Sg::zeAnimationModifierList::arkRegister,
    &Sg::zeAnimationModifier::arkRegister,
    &Sg::zeAnimationInfo::arkRegister,
    &Sg::zeAnimationTokenList::arkRegister,
    &Sg::zeAnimationToken::arkRegister,
    &Sg::zeAnimationSequence::arkRegister,
    &Sg::zeAnimationStatePool::arkRegister,
    &Sg::zeAnimationStateList::arkRegister,
    &Sg::zeAnimationState::arkRegister,
    &Sg::zeAnimationSystem::arkRegister,
    &Sg::zeNonRefCountedAttrSetList::arkRegister,
    &Sg::zeAttrSet::arkRegister,
    &Sg::zeNonRefCountedAttrStackManagerList::arkRegister,
    &Sg::zeAttrStackManager::arkRegister,
    &Sg::zeAttrStackList::arkRegister,
    &Sg::zeAttrStack::arkRegister,
    &Sg::zeBillboard::arkRegister,
    &Sg::zeBoundingBoxesMaker::arkRegister,
    &Sg::zeDOFCamera::arkRegister,
    &Sg::zeCamera::arkRegister,
    &Sg::zeCommonTraversal::arkRegister,
    &Sg::zeCompileTraversal::arkRegister,
    &Sg::zeCompiledTransformList::arkRegister,
    &Sg::zeCompiledTransform::arkRegister,
    &Sg::zeCompiledGraph::arkRegister,
    &Sg::zeCompressedAnimationSequenceQS::arkRegister,
    &Sg::zeCompressedBezierAnimationSequenceQS::arkRegister,
    &Sg::zeCompressedTransformSequence1_5Data::arkRegister,
    &Sg::zeFrustCullTraversal::arkRegister,
    &Sg::zeGeometryList::arkRegister,
    &Sg::zeGeometry::arkRegister,
    &Sg::zeGraphPathList::arkRegister,
    &Sg::zeGraphPath::arkRegister,
    &Sg::zeGroup::arkRegister,
    &Sg::zeHashedUserInfo::arkRegister,
    &Sg::zeIntersectTraversal::arkRegister,
    &Sg::zeProbe::arkRegister,
    &Sg::zeLightSet::arkRegister,
    &Sg::zeLightStateSet::arkRegister,
    &Sg::zeLod::arkRegister,
    &Sg::zeIntersectPathList::arkRegister,
    &Sg::zeNonRefCountedNodeList::arkRegister,
    &Sg::zeNodeListList::arkRegister,
    &Sg::zeNodeList::arkRegister,
    &Sg::zeNode::arkRegister,
    &Sg::zeNodeRefResolver::arkRegister,
    &Sg::zeOverrideAttrSet::arkRegister,
    &Sg::zePlanarShadowProcessor::arkRegister,
    &Sg::zePlanarShadowShader::arkRegister,
    &Sg::zePropertyList::arkRegister,
    &Sg::zeProperty::arkRegister,
    &Sg::zePropertyKey::arkRegister,
    &Sg::zePropertyValue::arkRegister,
    &Sg::zeSceneInfo::arkRegister,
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
    &Sg::zeShader::arkRegister,
    &Sg::zeShader2::arkRegister,
    &Sg::zeShaderData::arkRegister,
    &Sg::zeShaderFunction::arkRegister,
    &Sg::zeShaderProcessor::arkRegister,
    &Sg::zeSimpleShader::arkRegister,
    &Sg::zeSimpleUserInfo::arkRegister,
    &Sg::zeSorter::arkRegister,
    &Sg::zeRenderPackageList::arkRegister,
    &Sg::zeRenderPackagePool::arkRegister,
    &Sg::zeRenderPackage::arkRegister,
    &Sg::zeStaticGraph::arkRegister,
    &Sg::zeStringKey::arkRegister,
    &Sg::zeStringValue::arkRegister,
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
    &Sg::zeTransformSequence::arkRegister,
    &Sg::zeTransformSequence1_5::arkRegister,
    &Sg::zeTransformSource::arkRegister,
    &Sg::zeTransformSourceParameters::arkRegister,
    &Sg::zeTransientShaderData::arkRegister,
    &Sg::zeTraversal::arkRegister,
    &Sg::zeUserInfo::arkRegister,
    &Sg::zeVertexArrayHelper::arkRegister,
};

} // namespace

// Walks the table from top to bottom, so the position of an entry decides when its class
// registers. There is no guard against a second call: each run calls every register function
// again, and repeats are left to those functions to handle.
void libZESg_arkRegister()
{
    // The entries are addresses of static functions fixed at compile time, so none can be null and
    // the call needs no test. The range loop takes its length from the array, so a new entry is
    // picked up without a count to update.
    for (Core::zeArkRegisterFunction registerClass : kClassRegistrationList)
        registerClass();
}

// Raises the flag only; it registers no class. Code that needs the classes registered has to call
// libZESg_arkRegister as well.
void _libZESg_Init()
{
    libraryInitialized = true;
}

namespace Sg {

// The object argument is unnamed and unused, so its value, null included, makes no difference.
// What counts is the call itself: the first class to register is enough to raise the flag, and
// later calls store the same value again.
void zeOnClassRegistration(const Core::zeObject*)
{
    libraryInitialized = true;
}

// True means that the init function ran or that at least one class registered. It does not tell
// that the whole table has been worked through, so it cannot stand in for a call to
// libZESg_arkRegister.
bool zeIsLibraryInitialized()
{
    return libraryInitialized;
}

// Gives a view of the table, not a copy. The array has static storage, so the span stays valid for
// the life of the program, and its const elements keep callers from changing the order that
// libZESg_arkRegister uses.
std::span<const Core::zeArkRegisterFunction> zeGetClassRegistrationList()
{
    // The span takes its length from the array type, so it always covers the full table.
    return kClassRegistrationList;
}

// The math library's volumes come first: a file's bounds may be of any volume class.
void zeArkRegisterForZEBFiles()
{
    // Registers the libraries one after another, with the scene graph after math, graphics and
    // attributes. Keep the math call ahead of the rest when adding a library.
    libZEMath_arkRegister();
    // This is the graphics library's own function of the same name, reached through its namespace,
    // so the call does not recurse.
    Gfx::zeArkRegisterForZEBFiles();
    libZEAttrs_arkRegister();
    // Found in the enclosing namespace Qel. It is the same function that createLibraryObject hands
    // to the library object, so a program that uses both routes can run the table more than once.
    libZESg_arkRegister();
    libZEUtils_arkRegister();
}

} // namespace Sg
} // namespace Qel

// Hands the caller a library object through the smart pointer passed in. It stands outside the
// namespaces, which is why the names in it are spelled out from Qel.
void createLibraryObject(Qel::zeSmartPointer<Qel::Core::zeObject>& library)
{
    // The object is taken from the metadata memory pool instead of being made with plain new.
    Qel::Core::zeLibrary* object =
        Qel::Core::zeLibrary::_instantiateFromPool(Qel::Core::zeGetMemoryPool(Qel::Core::kZEMemoryPoolMetaData));
    // Only the address of the register function is passed on; this function does not run the table
    // itself. The test guards the member call, which would otherwise go through a null pointer
    // when the pool gives no object.
    if (object != nullptr)
        object->setRegisterFunction(&Qel::libZESg_arkRegister);
    // Reached with or without an object, so when none could be made the smart pointer is handed
    // null. A caller should check the result before using it.
    library.adopt(object);
}
