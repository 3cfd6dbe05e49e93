/*
 * Checks how the scene graph library registers its classes and reflects its enumerations. The
 * fixture's tests run their bodies in child processes, because registration lasts for the life of
 * a process and would otherwise leak from one test into the next. A child folds its findings into
 * one bool and passes it out as the exit code, 0 for success, which is all the parent sees. The
 * two plain tests run in the test process itself, and the first of them registers classes there
 * for good.
 */
#include <zesg/sg/frame/zeSgLibrary.h>

#include <zesg/platform/core/zeLibrary.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Core;
using namespace Qel::Sg;

namespace zeSgLibraryTest {

// Every class of the library, in the order the library registers them; the classes that exist
// so far must keep this relative order in the registration list.
const std::vector<std::string> kRegistrationOrder = {
    "zeDx8EnvironmentMapShader", "zeActorList", "zeActor", "zeActorInfoList", "zeActorInfo",
    "zeAnimationList", "zeAnimation", "zeAnimationTransitionDefinitionList",
    "zeAnimationTransitionDefinition", "zeAnimationTransitionPointList", "zeAnimationTransitionPoint",
    "zeAnimationTransitionParams", "zeAnimationTrackList", "zeAnimationTrack", "zeAnimationBindingList",
    "zeAnimationBinding", "zeAnimationCombinerList", "zeAnimationCombiner",
    "zeAnimationCombinerBoneInfoPool", "zeAnimationCombinerBoneInfoListList",
    "zeAnimationCombinerBoneInfoList", "zeAnimationCombinerBoneInfo", "zeAnimationDatabaseList",
    "zeAnimationDatabase", "zeAnimationHierarchy", "zeAnimationModifierList", "zeAnimationModifier",
    "zeAnimationInfo", "zeAnimationTokenList", "zeAnimationToken", "zeAnimationSequence",
    "zeAnimationStatePool", "zeAnimationStateList", "zeAnimationState", "zeAnimationSystem",
    "zeAppearanceList", "zeAppearance", "zeNonRefCountedAttrSetList", "zeAttrSet",
    "zeNonRefCountedAttrStackManagerList", "zeAttrStackManager", "zeAttrStackList", "zeAttrStack",
    "zeBillboard", "zeBillboardProcessor", "zeBlendMatrixSelect", "zeBoundingBoxesMaker", "zeBumpMapShader",
    "zeDOFCamera", "zeCamera", "zeCartoonShader", "zeCartoonShaderProcessor", "zeCommonTraversal",
    "zeCompileTraversal", "zeCompiledTransformList", "zeCompiledTransform", "zeCompiledGraph",
    "zeBlendListRecordList", "zeBlendListRecord", "zeCompressedAnimationSequenceQS",
    "zeCompressedBezierAnimationSequenceQS", "zeCompressedTransformSequence1_5Data", "zeDOFShader",
    "zeEnbayaAnimationSource", "zeEnbayaAnimationState", "zeEnbayaContextPool", "zeEnbayaTransformSource",
    "zeEnvironmentMapShader2List", "zeEnvironmentMapShader2", "zeFrustCullTraversal", "zeGeometryList",
    "zeGeometry", "zeGraphPathList", "zeGraphPath", "zeGroup", "zeHashedUserInfo", "zeHeap",
    "zeHeapableList", "zeHeapable", "zeIniShaderFactory", "zeIniShaderManager", "zeInterpretedShader",
    "zeInterpretedShaderData", "zeInterpretedShaderProcessor", "zeIntersectTraversal", "zeProbe",
    "zeInverseKinematicsAnimation", "zeInverseKinematicsHandle", "zeInverseKinematicsHandleList",
    "zeInverseKinematicsJoint", "zeInverseKinematicsJointList", "zeInverseKinematicsSolver",
    "zeInverseKinematicsSource", "zeJoint", "zeLightSet", "zeLightStateSet", "zeLod",
    "zeModelViewMatrixBoneSelectList", "zeModelViewMatrixBoneSelect", "zeMorphBase", "zeMorphInstance",
    "zeMorphInstance2", "zeMorphSequence", "zeMorphSequenceDataList", "zeMorphSequenceData",
    "zeMultiResolutionMeshInstance", "zeMultiResolutionMeshCore", "_edgeList", "_edge", "_faceList", "_face",
    "_vertexList", "_vertex", "zeMultiTextureShader", "zeIntersectPathList", "zeNonRefCountedNodeList",
    "zeNodeListList", "zeNodeList", "zeNode", "zeNodeRefResolver", "zeOverrideAttrSet",
    "zePlanarShadowProcessor", "zePlanarShadowShader", "zeProjectiveShadowShader",
    "zeProjectiveTextureProcessor", "zePropertyList", "zeProperty", "zePropertyKey", "zePropertyValue",
    "zeSceneInfo", "zeSegment", "zeSelfShadowShader", "zeBlendMatricesAttrPool", "zeTextureMatrixAttrPool",
    "zeMatrixObjectPool", "zeVertexBlendMatrixListAttrPool", "zeVertexBlendMatrixAttrPool",
    "zeProjectionMatrixAttrPool", "zeTimeAttrPool", "zeModelViewMatrixAttrPool", "zeLightStateAttrPool",
    "zeAttrStackManagerPopFunctionList", "zeTraversalFunctionList", "zeShader", "zeShader2", "zeShaderData",
    "zeShaderFactoryList", "zeShaderFactory", "zeShaderFunction", "zeShaderInfo", "zeShaderProcessor",
    "zeSimpleShader", "zeSimpleUserInfo", "zeSkeletonList", "zeSkeleton", "zeSkeletonBoneInfoList",
    "zeSkeletonBoneInfo", "zeSkinList", "zeSkin", "zeSorter", "zeRenderPackageList", "zeRenderPackagePool",
    "zeRenderPackage", "zeStaticGraph", "zeStringKey", "zeStringValue", "zeSwitch",
    "zeTextureTransformMovieProcessor", "zeTimeSwitch", "zeSpecialDoubleList", "zeTimeTransform",
    "zeTimeTransform1_5", "zeNonRefCountedTransformList", "zeTransformListList", "zeTransformList",
    "zeTransformStack", "zeTransform", "zeTextureTransformRecorder", "zeModelViewTransformRecorder",
    "zeStoreTransform", "zeTransformRecorder", "zeTransformSequence", "zeTransformSequence1_5",
    "zeTransformSource", "zeTransformSourceParameters", "zeTransientShaderData", "zeTraversal", "zeUserInfo",
    "zeVertexArrayHelper",
};

// Some of the library's classes, which nothing registers before the library does.
const std::vector<std::string> kSomeClasses = {"zeGroup", "zeNode", "zeTraversal"};

// Asks the reflection registry by name, so a test can probe a class by the same string that
// appears in the lists above.
bool isRegistered(const std::string& name)
{
    return zeMetaObject::findType(name.c_str()) != nullptr;
}

// These tests need a process in which nothing has been registered yet: each runs in a fresh
// process of its own.
class zeSgLibraryFreshProcess : public ::testing::Test
{
protected:
    // In the "threadsafe" style the child starts the test program again and runs only the one
    // death test, so it inherits nothing that earlier tests registered. The "fast" style would
    // only fork, and the child would begin with the parent's registry. The flag has to be set
    // before EXPECT_EXIT is reached, which SetUp guarantees.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The order of the checks matters: the class names are looked up first, and only then does
// registerClasses run and change the answer. The && chain also stops at the first failure, so
// registerClasses is not called once an earlier check has failed. A reference count of 1 means
// that the smart pointer is the sole owner; the cast hands back a plain pointer and adds no
// reference.
TEST_F(zeSgLibraryFreshProcess, LibraryObjectHoldsTheRegistrationAndRegistersNothing)
{
    // The statement has to end in std::exit: a child that ran off the end of the block would count
    // as a failed death test. The empty pattern accepts whatever the child prints to stderr.
    EXPECT_EXIT(
        {
            zeSmartPointer<zeObject> object;
            createLibraryObject(object);
            auto* library = zeLibrary::dynamicCast(object.get());
            bool ok = library != nullptr && library->getRefCount() == 1 &&
                      library->getMemoryPool() == zeGetMemoryPool(kZEMemoryPoolMetaData) &&
                      library->getRegisterFunction() == &libZESg_arkRegister;
            for (const std::string& name : kSomeClasses)
                ok = ok && !isRegistered(name);
            ok = ok && !zeIsLibraryInitialized() && library->registerClasses() && isRegistered("zeGroup") &&
                 zeIsLibraryInitialized();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Holds the names that the callback reports. The callback is a plain function pointer that
// receives the meta object and nothing else, so the list must be reachable without passing it
// along.
std::vector<std::string>& completed()
{
    // Being a local static, the list is built on the first call and keeps its contents between
    // calls; callers share this one vector and must clear it themselves.
    static std::vector<std::string> names;
    return names;
}

// The name is copied into a std::string, so the list does not depend on how long the meta object's
// own text lives.
void rememberCompleted(zeMetaObject* meta)
{
    completed().emplace_back(meta->getName());
}

// An entry registers its parents and dependencies first, so the class it names is the last one
// to complete while it runs (none completes when an earlier entry registered it already). The
// classes so identified follow the library's registration order; a second pass registers nothing.
TEST_F(zeSgLibraryFreshProcess, ClassesRegisterInListedOrderOnce)
{
    // The callback is installed before the first entry runs, or the first completions would go
    // unseen. The entries are called one at a time instead of through libZESg_arkRegister, so that
    // each completion can be traced to the entry that caused it. At the end the whole library is
    // registered again, and the class count must stay the same.
    EXPECT_EXIT(
        {
            zeMetaObject::registerClassRegistrationCallback(rememberCompleted);
            std::vector<std::string> identified;
            for (zeArkRegisterFunction entry : zeGetClassRegistrationList())
            {
                // Cleared for each entry, so that the last name in the list belongs to this entry.
                // If an entry completes zeNode and then zeGroup, the list ends in zeGroup and that
                // is the name kept; a later entry for zeNode completes nothing and adds no name.
                completed().clear();
                entry();
                // Besides skipping entries whose class is already registered, this guards back(),
                // which is undefined on an empty vector.
                if (!completed().empty())
                    identified.push_back(completed().back());
            }
            std::size_t position = 0;
            bool ordered = !identified.empty();
            for (const std::string& name : identified)
            {
                // The search starts at the previous match, so a name that belongs earlier is not
                // found. After zeActorInfo at index 4, looking for zeActorList, which is at index
                // 1, runs to the end and fails the test. Names missing between two matches do no
                // harm, which lets the list contain classes that do not exist yet.
                auto found = std::find(kRegistrationOrder.begin() + static_cast<std::ptrdiff_t>(position),
                                       kRegistrationOrder.end(), name);
                // Once false, the result stays false, whatever later names give. It starts false
                // when no class was identified at all, so an empty run cannot pass.
                ordered = ordered && found != kRegistrationOrder.end();
                // After a failed search this becomes the size of the list. The next search then
                // covers an empty range, which is still valid, and the loop can finish normally.
                position = static_cast<std::size_t>(found - kRegistrationOrder.begin());
            }
            const std::int32_t count = zeMetaObject::getRegisteredClassCount();
            libZESg_arkRegister();
            std::exit(ordered && count == zeMetaObject::getRegisteredClassCount() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The initialized flag and the class registry are separate states. Here the flag goes up while
// zeNode remains unregistered, whereas registerClasses in the first test brings both. The flag is
// read beforehand to show that the call is what changes it.
TEST_F(zeSgLibraryFreshProcess, InitSetsTheFlagOnly)
{
    EXPECT_EXIT(
        {
            const bool before = zeIsLibraryInitialized();
            _libZESg_Init();
            std::exit(!before && zeIsLibraryInitialized() && !isRegistered("zeNode") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first three names are in the registration list above; the other five are not, so they show
// that the call reaches beyond this library's own classes.
TEST(zeSgLibrary, RegistrationForFilesCoversEveryLibraryAFileMayName)
{
    zeArkRegisterForZEBFiles();
    for (const char* name : {"zeNode", "zeGroup", "zeTraversal", "zeAABox", "zeSphere", "zeVisualContext", "zeAttr",
                             "zeMatrixStack"})
        EXPECT_TRUE(isRegistered(name)) << name;
}

TEST(zeSgLibrary, NamespaceEnumerationsAreReflected)
{
    // One row per enumeration. Checking the count together with the last entry's name and value
    // catches an entry added, lost or moved to the end without listing them all.
    struct Case
    {
        // A getter is stored instead of its result so that the loop can call it twice and require
        // the same object both times.
        zeMetaEnum* (*getter)();
        const char* name;
        std::int32_t count;
        const char* lastName;
        // Kept apart from the count because values need not follow the index: NODE_FLAGS has 9
        // entries, and the one at index 8 has the value 64.
        std::int32_t lastValue;
    };
    const Case cases[] = {
        {&getFIELD_MODEMetaEnum, "FIELD_MODE", 2, "PULL", 1},
        {&getZE_TRAVERSAL_RETURNMetaEnum, "ZE_TRAVERSAL_RETURN", 3, "ZE_TRAVERSAL_STOP", 2},
        {&getZE_TRAVERSAL_SELECT_NODE_RETURNMetaEnum, "ZE_TRAVERSAL_SELECT_NODE_RETURN", 3,
         "ZE_SELECT_NODE_PASS_THROUGH", 2},
        {&getZE_SG_STATISTICMetaEnum, "ZE_SG_STATISTIC", 18, "ZE_SG_STATISTIC_MAX_COUNT", 17},
        {&zeNode::getNODE_FLAGSMetaEnum, "NODE_FLAGS", 9, "ENDBIT", 64},
    };
    for (const Case& c : cases)
    {
        zeMetaEnum* meta = c.getter();
        // Fatal, since the lines below dereference the pointer.
        ASSERT_NE(meta, nullptr) << c.name;
        EXPECT_EQ(meta, c.getter()) << c.name;
        EXPECT_STREQ(meta->getName(), c.name);
        // Also fatal, because count - 1 is used as an index next and must be within the
        // enumeration.
        ASSERT_EQ(meta->getCount(), c.count) << c.name;
        EXPECT_STREQ(meta->getValueName(c.count - 1), c.lastName);
        EXPECT_EQ(meta->getValue(c.count - 1), c.lastValue) << c.name;
    }
    // The loop has already called this getter, so the comparison says nothing about the variable's
    // value before a first call.
    EXPECT_EQ(ZE_SG_STATISTIC_Meta, getZE_SG_STATISTICMetaEnum());
    EXPECT_STREQ(zeNode::getNODE_FLAGSMetaEnum()->findValueName(1), "START_BIT");
}

} // namespace zeSgLibraryTest
