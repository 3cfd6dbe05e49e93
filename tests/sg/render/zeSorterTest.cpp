/*
 * Each test pushes attributes on the manager, hands geometries to the sorter and compares the
 * labels of what the resulting display list applies to a recording device. Labels beginning with
 * "~" are default attributes, which show where a state was put back. The draw helpers push, add
 * and pop, so the sorter sees each geometry under its own state. The frame helper reads the output
 * and then resets sorter and manager, which lets one test run several frames; the sorter's mode
 * survives these resets. Tests that look inside the sorter do so before that reset.
 */
#include <zesg/sg/render/zeSorter.h>

#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include "tests/sg/render/zeSorterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSorterTest {

using Math::zeVec3f;

// The texture sorts compare pointers, and their order depends on where the two textures were
// allocated. Tests therefore ask which texture is lower and build the expected list from the
// answer. std::less is used because it gives a total order even for pointers to unrelated objects,
// where a plain < is unspecified.
class zeSorterTest : public zeSorterFixture
{
protected:
    // The label of the texture that sorts first by identity, and of the other.
    std::string lowerTexture() const { return std::less<const void*>()(texA.get(), texB.get()) ? "texA" : "texB"; }
    std::string higherTexture() const { return lowerTexture() == "texA" ? "texB" : "texA"; }
};

// The result is signed, as std::count returns it, so it compares with plain int literals without a
// sign mismatch.
std::int64_t countOf(const Labels& labels, const std::string& label)
{
    return std::count(labels.begin(), labels.end(), label);
}

// ---- drawing at once and packaging --------------------------------------------------------------

TEST_F(zeSorterTest, ModeZeroDrawsEverythingAtOnceInTraversalOrder)
{
    // The mode is left as a new sorter has it, so nothing is packaged.
    draw(makeGeometry("g1"), {texA});
    draw(makeGeometry("g2"), {texB, blendOn});
    // texB replaces texA directly, with no "~texture" between them, because g2 sets the same kind
    // of state. Defaults come back only once the last geometry is out.
    EXPECT_EQ(frame(), (Labels{"texA", "g1", "texB", "blendOn", "g2", "~blend", "~texture", "~clear"}));
}

// Transparent packages come after everything drawn at once, in submission order, and each emits
// only what differs from what was emitted before it.
TEST_F(zeSorterTest, TransparentPackagesFollowWhatIsDrawnAtOnce)
{
    sorter->setMode(zeSorter::PACKAGE_TRANSPARENT);
    // The enabled blend state is what makes a geometry transparent here. In this mode t1 and t2
    // are held back as packages, while o goes straight to the display list although it was
    // submitted second.
    draw(makeGeometry("t1"), {texA, blendOn});
    draw(makeGeometry("o"), {texB});
    draw(makeGeometry("t2"), {blendOn});
    // After o the texture returns to its default before the first package starts, even though t1
    // sets texA next. Between t1 and t2 only the difference appears: t2 has no texture, so
    // "~texture" is emitted, and blendOn stays in force without being repeated.
    EXPECT_EQ(frame(), (Labels{"texB", "o", "~texture", "texA", "blendOn", "t1", "~texture", "t2", "~blend",
                               "~clear"}));
}

TEST_F(zeSorterTest, ForceNoSeparateMakesEveryGeometryTransparent)
{
    // Neither geometry has a blend state and no packaging mode is set, so the flag alone sends
    // both to the transparent list.
    sorter->setForceNoSeparate(true);
    draw(makeGeometry("o1"), {texA});
    draw(makeGeometry("o2"), {texB});
    EXPECT_EQ(sorter->_transpPackages->getCount(), 2);
    EXPECT_EQ(frame(), (Labels{"texA", "o1", "texB", "o2", "~texture", "~clear"}));
}

TEST_F(zeSorterTest, PackagesResetOnlyWhatTheNextOneDoesNotSet)
{
    sorter->setMode(zeSorter::PACKAGE_OPAQUE);
    draw(makeGeometry("g1"), {texA, blendOn});
    draw(makeGeometry("g2"), {texA});
    // g2 shares texA with g1 but has no blend state, so the step between them is the single label
    // "~blend".
    EXPECT_EQ(frame(), (Labels{"texA", "blendOn", "g1", "~blend", "g2", "~texture", "~clear"}));
}

TEST_F(zeSorterTest, GeometryUnderUnchangedStateJoinsOrSharesThePreviousPackage)
{
    Sg::zeGeometry* g1 = makeGeometry("g1");
    Sg::zeGeometry* g2 = makeGeometry("g2");
    // The squared distances are 4 and 1, so front to back must reverse the order in which g1 and
    // g2 are added.
    const zeVec3f farther(0, 0, 2);
    const zeVec3f nearer(0, 0, 1);

    sorter->setMode(zeSorter::PACKAGE_OPAQUE);
    // The manager is used directly because draw() would pop and push the texture between the two
    // geometries. Here the state must stay untouched from one addGeometry call to the next.
    manager->pushAttr(texA);
    sorter->addGeometry(g1, manager);
    sorter->addGeometry(g2, manager);
    manager->popAttr(texA.get());
    ASSERT_EQ(sorter->_opaquePackages->getCount(), 1);
    EXPECT_EQ(sorter->_opaquePackages->get(0)->getGeometryCount(), 2);
    // This also resets the sorter, so the package count in the second half starts from zero again.
    EXPECT_EQ(frame(), (Labels{"texA", "g1", "g2", "~texture", "~clear"}));

    // A distance per geometry needs a package each; they share one state range.
    sorter->setMode(zeSorter::SORT_OPAQUE_DISTANCE_FTB);
    manager->pushAttr(texA);
    sorter->addGeometry(g1, manager, &farther);
    sorter->addGeometry(g2, manager, &nearer);
    manager->popAttr(texA.get());
    ASSERT_EQ(sorter->_opaquePackages->getCount(), 2);
    EXPECT_TRUE(sorter->_opaquePackages->get(0)->sharesState(sorter->_opaquePackages->get(1)));
    // g2 (1) now precedes g1 (4), and texA still appears once because both packages have the same
    // state.
    EXPECT_EQ(frame(), (Labels{"texA", "g2", "g1", "~texture", "~clear"}));
}

TEST_F(zeSorterTest, RenderListGeometryIsDrawnThroughItsGeometrySet)
{
    Sg::zeGeometry* geometry = makeGeometry("g");
    geometry->setFlags(zeNode::USE_RENDER_LIST, true);
    sorter->addGeometry(geometry, manager);
    // output() is used rather than frame(), since the checks below read the display list and a
    // reset would empty it first.
    EXPECT_EQ(output(), (Labels{"g", "~clear"}));
    // Entries 0 and 1 are the light and first lists, which are there from the start of a frame, so
    // index 2 is the first thing drawn at once.
    EXPECT_EQ(sorter->getDisplayList()->get(2), geometry->getGeoSet());
    // The set must point at the geometry's own attribute list, not at a copy of it.
    EXPECT_EQ(geometry->getGeoSet()->getGeometryAttrList(), geometry->getAttrs());
}

TEST_F(zeSorterTest, WithoutGeometryOnlyTheStateIsFlushedAndWithoutManagerNothing)
{
    manager->pushAttr(texA);
    // A null geometry still brings the pushed state into the output, which is why texA appears
    // with nothing drawn under it.
    sorter->addGeometry(nullptr, manager);
    // A null manager leaves no state to read, so the call must add nothing: "g" is missing from
    // the expected labels.
    sorter->addGeometry(makeGeometry("g"), nullptr);
    manager->popAttr(texA.get());
    EXPECT_EQ(frame(), (Labels{"texA", "~texture", "~clear"}));
}

// ---- sorting ------------------------------------------------------------------------------------

TEST_F(zeSorterTest, DistanceSortsOrderBySquaredDistance)
{
    // The index of an entry in eyes gives the geometry its name, so eyes[0] belongs to "g0".
    struct Case
    {
        const char* what;
        std::int32_t mode;
        bool zSort;
        bool blended;
        std::vector<zeVec3f> eyes;
        Labels expected;
    };
    // Positions at depths 3, 1 and 2 have squares 9, 1 and 4: front to back gives g1, g2, g0 and
    // back to front g0, g2, g1. The last two cases use one pair of points to tell the measures
    // apart. By eye distance (3, 0, 1) is 9 + 1 = 10 against 4, so g1 leads; by depth alone it is
    // nearer, 1 against 2, so g0 leads.
    const Case cases[] = {
        {"opaque front to back", zeSorter::SORT_OPAQUE_DISTANCE_FTB, false, false, {{0, 0, 3}, {0, 0, 1}, {0, 0, 2}},
         {"g1", "g2", "g0", "~clear"}},
        {"transparent back to front", zeSorter::SORT_TRANSPARENT_DISTANCE, false, true,
         {{0, 0, 3}, {0, 0, 1}, {0, 0, 2}}, {"blendOn", "g0", "g2", "g1", "~blend", "~clear"}},
        {"eye distance", zeSorter::SORT_OPAQUE_DISTANCE_FTB, false, false, {{3, 0, 1}, {0, 0, 2}}, {"g1", "g0", "~clear"}},
        {"depth only", zeSorter::SORT_OPAQUE_DISTANCE_FTB, true, false, {{3, 0, 1}, {0, 0, 2}}, {"g0", "g1", "~clear"}},
    };
    for (const Case& c : cases)
    {
        sorter->_mode = c.mode;
        sorter->setUseZSort(c.zSort);
        // The transparent sort touches only transparent packages, so its case needs blending on.
        // It is pushed once around the whole loop and so shows up once in the labels.
        if (c.blended)
            manager->pushAttr(blendOn);
        for (std::size_t i = 0; i < c.eyes.size(); ++i)
        {
            std::string name = "g";
            name += std::to_string(i);
            sorter->addGeometry(makeGeometry(name), manager, &c.eyes[i]);
        }
        if (c.blended)
            manager->popAttr(blendOn.get());
        // frame() also clears the sorter, without which the packages of one case would appear in
        // the next.
        EXPECT_EQ(frame(), c.expected) << c.what;
    }
}

TEST_F(zeSorterTest, WithoutAnEyePositionTheBoundCentreIsTakenToEyeSpace)
{
    // Builds a model-view matrix that moves things `depth` units along negative z, and labels it
    // "mv" plus the given text.
    auto under = [this](float depth, const char* label) {
        zeSmartPointer<zeModelViewMatrixAttr> modelView = zeModelViewMatrixAttr::_instantiateRef();
        Math::zeMatrix44f m = Math::zeMatrix44f::kIdentity;
        modelView->setMatrix(m.setTranslation(zeVec3f(0, 0, -depth)));
        name(modelView, std::string("mv") + label);
        return modelView;
    };
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    // The centre of this box is (0, 0, 2). Under the translation by -5 it lands at z = -3, whereas
    // the local origin would land at -5.
    box->set(zeVec3f(-1, -1, 1), zeVec3f(1, 1, 3));
    Sg::zeGeometry* boxed = makeGeometry("boxed");
    boxed->setBound(box);
    zeSmartPointer<zeModelViewMatrixAttr> at5 = under(5, "5");
    zeSmartPointer<zeModelViewMatrixAttr> at2 = under(2, "2");

    sorter->setMode(zeSorter::SORT_OPAQUE_DISTANCE_FTB);
    draw(boxed, {at5});                   // centre at depth 3: 9
    // With no bound set, the local origin stands in for the centre and lands at z = -2.
    draw(makeGeometry("unbound"), {at2}); // origin at depth 2: 4
    EXPECT_EQ(frame(), (Labels{"mv2", "unbound", "mv5", "boxed", "~modelView", "~clear"}));
}

TEST_F(zeSorterTest, TextureSortGroupsPackagesFrameAfterFrame)
{
    sorter->setMode(zeSorter::SORT_OPAQUE_TEXTURE);
    // Three frames run on one sorter with different submission orders, so a key or index left over
    // from an earlier frame would break the grouping.
    for (const char* order : {"ABA", "BAB", "BBA"})
    {
        for (const char* texture = order; *texture != '\0'; ++texture)
            draw(makeGeometry("g"), {*texture == 'A' ? texA.get() : texB.get()});
        const Labels labels = frame();
        // Seven labels are three "g", each texture once, "~texture" and "~clear". A texture that
        // came back after the other one would add an eighth. Which texture leads is left open
        // here.
        EXPECT_EQ(labels.size(), 7u) << order;
        EXPECT_EQ(countOf(labels, "texA"), 1) << order;
        EXPECT_EQ(countOf(labels, "texB"), 1) << order;
    }
}

TEST_F(zeSorterTest, TextureThenDistanceTakesTexturesByDescendingIdentityThenFrontToBack)
{
    sorter->setMode(zeSorter::SORT_OPAQUE_TEXTURE_DISTANCE_FTB);
    // The names give texture and squared distance: A4 uses texA at depth 2, B9 uses texB at depth
    // 3.
    drawAt(makeGeometry("A4"), {texA}, {0, 0, 2});
    drawAt(makeGeometry("B1"), {texB}, {0, 0, 1});
    drawAt(makeGeometry("A1"), {texA}, {0, 0, 1});
    drawAt(makeGeometry("B9"), {texB}, {0, 0, 3});
    const Labels a = {"texA", "A1", "A4"};
    const Labels b = {"texB", "B1", "B9"};
    // Descending order puts the texture with the higher address first. If texA is the lower one,
    // the B group leads and the A group is appended after it.
    Labels expected = lowerTexture() == "texA" ? b : a;
    for (const std::string& label : lowerTexture() == "texA" ? a : b)
        expected.push_back(label);
    expected.insert(expected.end(), {"~texture", "~clear"});
    EXPECT_EQ(frame(), expected);
}

TEST_F(zeSorterTest, TransparentTextureSortTakesTexturesByAscendingIdentity)
{
    sorter->setMode(zeSorter::SORT_TRANSPARENT_TEXTURE);
    // The two texB geometries are separated by one with texA, so grouping has to move something.
    // No distance is given, and B1 must stay before B2 as submitted.
    draw(makeGeometry("B1"), {texB, blendOn});
    draw(makeGeometry("A"), {texA, blendOn});
    draw(makeGeometry("B2"), {texB, blendOn});
    // blendOn is common to all three packages and is emitted once; between the groups only the
    // texture changes.
    const Labels expected = lowerTexture() == "texA"
                                ? Labels{"texA", "blendOn", "A", "texB", "B1", "B2", "~texture", "~blend", "~clear"}
                                : Labels{"texB", "blendOn", "B1", "B2", "texA", "A", "~texture", "~blend", "~clear"};
    EXPECT_EQ(frame(), expected);
}

// The opaque texture sorts order the index list by the packages' texture keys.
TEST_F(zeSorterTest, OpaqueTextureSortsOrderTheIndicesByKey)
{
    // Repeated keys are deliberate: 0x10 occurs four times, 0x20 three times and 0x30 twice, so
    // both sorts meet runs of equal values.
    const std::uintptr_t keys[] = {0x30, 0x10, 0x20, 0x10, 0x40, 0x20, 0x10, 0x30, 0x50, 0x10, 0x20};
    const std::int32_t count = static_cast<std::int32_t>(std::size(keys));
    std::vector<zeSmartPointer<zeRenderPackage>> packages;
    for (std::uintptr_t key : keys)
    {
        packages.push_back(zeRenderPackage::_instantiateRef());
        // The keys are plain numbers dressed as pointers. They may be compared but must never be
        // dereferenced.
        packages.back()->_sortingCache = reinterpret_cast<void*>(key);
        sorter->appendOpaqueRenderPackage(packages.back());
    }
    // Packages were appended in the order of `keys`, so a package index is also an index into
    // `keys`. This turns the sorted index list back into key values.
    auto keysInOrder = [&] {
        std::vector<std::uintptr_t> sorted;
        for (std::int32_t i = 0; i < count; ++i)
            sorted.push_back(keys[sorter->_opaquePackageIndices->get(i)]);
        return sorted;
    };
    // The sorts rearrange the index list itself, so each one needs a fresh start; otherwise the
    // second would be given the first one's sorted result.
    auto startFrom = [&](std::vector<std::int32_t> order) {
        sorter->_opaquePackageIndices->setCount(0);
        for (std::int32_t index : order)
            sorter->_opaquePackageIndices->append(index);
    };
    std::vector<std::uintptr_t> expected(std::begin(keys), std::end(keys));
    std::sort(expected.begin(), expected.end());

    // The quick sort starts from reversed indices and is checked by key values alone, which leaves
    // the order among equal keys open.
    startFrom({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    sorter->quickSortCompareCachedValue();
    EXPECT_EQ(keysInOrder(), expected);

    startFrom({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    sorter->bubbleSortCompareCachedValue();
    EXPECT_EQ(keysInOrder(), expected);
    // Read off `keys` by position: 0x10 sits at 1, 3, 6, 9, then 0x20 at 2, 5, 10, 0x30 at 0, 7,
    // 0x40 at 4 and 0x50 at 8. Because the start order is ascending, keeping equal keys in order
    // means ascending indices within each run.
    const std::vector<std::int32_t> stable = {1, 3, 6, 9, 2, 5, 10, 0, 7, 4, 8};
    for (std::int32_t i = 0; i < count; ++i)
        EXPECT_EQ(sorter->_opaquePackageIndices->get(i), stable[static_cast<std::size_t>(i)]) << "equal keys keep their order";
}

// ---- transparency and compound packages ---------------------------------------------------------

TEST_F(zeSorterTest, TransparencyDrawModesWrapTheTransparentPackages)
{
    // A cull state belonging to the geometry, to check that the sorter's own cull attributes
    // override it for the two passes and that it is in force again afterwards.
    zeSmartPointer<zeCullFaceAttr> cullMine = zeCullFaceAttr::_instantiateRef();
    cullMine->setMode(zeCullFaceAttr::kCullFrontAndBack);
    name(cullMine, "cullMine");
    struct Case
    {
        std::int32_t drawMode;
        bool ownCull;
        Labels expected;
    };
    // In the separate modes g is emitted twice, once under each of the sorter's two cull
    // attributes. Afterwards the cull state goes back to what the package had: the default, or
    // cullMine in the case that sets it. Without depth writes, noDepthWrite precedes the first
    // package and is undone after the last. With draw mode 4 the transparent packages are not
    // emitted at all.
    const Case cases[] = {
        {zeSorter::TRANSPARENCY_DRAW_DEFAULT, false, {"blendOn", "g", "~blend", "~clear"}},
        {zeSorter::TRANSPARENCY_DRAW_NO_DEPTH_WRITE, false,
         {"noDepthWrite", "blendOn", "g", "~depthWrite", "~blend", "~clear"}},
        {zeSorter::TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK, false,
         {"blendOn", "cullFront", "g", "cullBack", "g", "~cull", "~blend", "~clear"}},
        {zeSorter::TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK, true,
         {"blendOn", "cullMine", "cullFront", "g", "cullBack", "g", "cullMine", "~blend", "~cull", "~clear"}},
        {zeSorter::TRANSPARENCY_DRAW_SEPARATE_FRONT_AND_BACK_NO_DEPTH_WRITE, false,
         {"noDepthWrite", "blendOn", "cullFront", "g", "cullBack", "g", "~cull", "~depthWrite", "~blend", "~clear"}},
        {4, false, {"~clear"}},
    };
    sorter->setMode(zeSorter::PACKAGE_TRANSPARENT);
    for (const Case& c : cases)
    {
        // The draw mode is set anew for each case, while the packaging mode set before the loop
        // stays in force through the resets.
        sorter->setTransparencyDrawMode(c.drawMode);
        if (c.ownCull)
            draw(makeGeometry("g"), {blendOn, cullMine});
        else
            draw(makeGeometry("g"), {blendOn});
        EXPECT_EQ(frame(), c.expected) << "draw mode " << c.drawMode << (c.ownCull ? " with a cull state" : "");
    }
}

TEST_F(zeSorterTest, CompoundPackageKeepsItsMembersTogetherAndInOrder)
{
    sorter->setMode(zeSorter::SORT_OPAQUE_DISTANCE_FTB);
    // The squared distances are 9 for far, 16 and 1 for the two passes, and 4 for near.
    drawAt(makeGeometry("far"), {}, {0, 0, 3});
    sorter->beginCompoundRenderPackage(false, false);
    sorter->beginCompoundRenderPackage(false, false);
    drawAt(makeGeometry("pass1"), {}, {0, 0, 4});
    drawAt(makeGeometry("pass2"), {}, {0, 0, 1});
    sorter->endCompoundRenderPackage();
    sorter->endCompoundRenderPackage();
    drawAt(makeGeometry("near"), {}, {0, 0, 2});
    sorter->beginCompoundRenderPackage(false, false);
    sorter->endCompoundRenderPackage();
    // This end has no matching begin and must change nothing.
    sorter->endCompoundRenderPackage();
    EXPECT_EQ(sorter->_opaquePackages->getCount(), 3) << "nested pairs make one compound; an empty one is dropped";
    // Sorted on its own, pass2 (1) would come first of all. Inside the compound it stays behind
    // pass1, and the pair takes its place after far, as pass1's 16 demands.
    EXPECT_EQ(frame(), (Labels{"near", "far", "pass1", "pass2", "~clear"}));
}

TEST_F(zeSorterTest, FirstAndTransparentCompoundsGoToTheirLists)
{
    sorter->setMode(zeSorter::PACKAGE_OPAQUE);
    draw(makeGeometry("o"), {texA});
    // With the second argument true the compound goes to the first list, so it is drawn before o
    // although it was submitted later.
    sorter->beginCompoundRenderPackage(false, true);
    draw(makeGeometry("first"), {texB});
    sorter->endCompoundRenderPackage();
    // With the first argument true the compound goes to the transparent list.
    sorter->beginCompoundRenderPackage(true, false);
    draw(makeGeometry("t"), {blendOn});
    sorter->endCompoundRenderPackage();
    // The texture is put back to its default after the first list although o sets texA at once.
    // From the opaque to the transparent packages only the differences are emitted: blendOn comes
    // on and the texture goes off.
    EXPECT_EQ(frame(), (Labels{"texB", "first", "~texture", "texA", "o", "blendOn", "~texture", "t", "~blend",
                               "~clear"}));
}

TEST_F(zeSorterTest, StateOnlyPackagesCarryStateBetweenPasses)
{
    zeSmartPointer<zeGeometryAttr> extra = zeGeometryAttr::_instantiateRef();
    name(extra, "extra");
    sorter->setMode(zeSorter::PACKAGE_OPAQUE);
    manager->pushAttr(blendOn);
    sorter->addGeometry(makeGeometry("g"), manager);
    // Makes a package without a drawable whose state has blending back at its default; this is the
    // first "~blend". The manager's own stack still holds blendOn.
    sorter->resetAttrForRenderPackage(manager, zeBlendStateAttr::getClassMetaSafe());
    // extra is emitted under the manager's current state, so blendOn has to be switched on again
    // before it.
    sorter->flushAttr(extra, manager);
    sorter->flushRenderPackage(manager);
    manager->popAttr(blendOn.get());
    EXPECT_EQ(sorter->_opaquePackages->getCount(), 3) << "the last flush has the state of the package before it";
    // The sorter's shared empty geometry must be left without attributes, or extra would be drawn
    // again with the next state-only package.
    EXPECT_EQ(sorter->_emptyGeometry->getAttrCount(), 0);
    EXPECT_EQ(frame(), (Labels{"blendOn", "g", "~blend", "blendOn", "extra", "~blend", "~clear"}));
}

TEST_F(zeSorterTest, LightStatesAreReducedOnTheirLightUnit)
{
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    zeSmartPointer<zeLightStateAttr> on = zeLightStateAttr::_instantiateRef();
    // The light is set before the push because light states are kept in a stack per light, found
    // through the light attribute handle.
    on->setLight(light);
    name(on, "lightOn");
    sorter->setMode(zeSorter::PACKAGE_OPAQUE);
    manager->pushLightState(on, false);
    sorter->addGeometry(makeGeometry("lit"), manager);
    manager->popLightState(on, false);
    sorter->addGeometry(makeGeometry("unlit"), manager);
    // The off state is the default of this light's own stack, not one of the class defaults named
    // in SetUp. It must be labelled before frame(), which looks labels up as it reads the output.
    name(manager->getStack(manager->getLightAttrHandle(on))->getDefault(), "lightOff");
    // lightOff is emitted once, ahead of unlit. The state is then already at its default, so
    // nothing follows at the end.
    EXPECT_EQ(frame(), (Labels{"lightOn", "lit", "lightOff", "unlit", "~clear"}));
}

TEST_F(zeSorterTest, LightSetsGoFirstUnderTheirModelViewMatrix)
{
    zeSmartPointer<zeModelViewMatrixAttr> place = zeModelViewMatrixAttr::_instantiateRef();
    zeSmartPointer<zeLightSet> lights = zeLightSet::_instantiateRef();
    for (const char* label : {"sun", "lamp"})
    {
        zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
        lights->appendLightAttr(light);
        name(light, label);
    }
    // Only two lights were appended. The third slot stays unfilled and must leave no trace in the
    // output.
    lights->setLightCount(3);
    name(place, "place");
    manager->pushAttr(place);
    draw(makeGeometry("g"), {texA});
    // Added after the geometry, yet its lights come out first. The matrix is still pushed here, so
    // it is emitted for the lights and again for g.
    sorter->addLightSet(lights, manager);
    manager->popAttr(place.get());
    EXPECT_EQ(frame(), (Labels{"place", "sun", "lamp", "place", "texA", "g", "~texture", "~modelView", "~clear"}));
}

// ---- the frame ----------------------------------------------------------------------------------

TEST_F(zeSorterTest, OutputIsMadeOncePerFrameAndResetStartsTheNext)
{
    sorter->setMode(zeSorter::PACKAGE_TRANSPARENT);
    Sg::zeGeometry* transparent = makeGeometry("t");
    Sg::zeGeometry* opaque = makeGeometry("o");
    // The transparent geometry is submitted first, so the expected order depends on packaging in
    // both frames.
    auto drawScene = [&] {
        draw(transparent, {blendOn});
        draw(opaque, {texA});
    };
    drawScene();
    const Labels first = output();
    // output() clears the device's record before applying, so equal labels mean the display list
    // itself did not grow.
    EXPECT_EQ(output(), first) << "a second call emits nothing twice";
    EXPECT_TRUE(sorter->getOutputCreated());

    // The two resets of frame() are written out here so that the state between frames can be
    // checked.
    sorter->reset();
    manager->reset();
    EXPECT_FALSE(sorter->getOutputCreated());
    EXPECT_EQ(sorter->getDisplayList()->getCount(), 2) << "the light and first lists";
    // The pool hands out packages from the start again, so the next frame reuses them.
    EXPECT_EQ(sorter->_renderPackagePool->getNextFreeIndex(), 0);
    drawScene();
    EXPECT_EQ(output(), first);
}

} // namespace zeSorterTest
