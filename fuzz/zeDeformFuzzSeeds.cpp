/*
 * Builds scenes of morphing meshes, multi-resolution meshes and a heap, in sound and damaged
 * forms. The sound builders go through the setters of the classes. The damaged ones mostly start
 * from the same sound objects and then overwrite fields or array elements directly, so that
 * counts, lists and indices contradict each other in ways the setters would not produce. Each
 * damaged scene thus differs from a sound one in a few known places. zeDeformFuzzSeedGraphs wraps
 * each root in a one-entry file content under its file name.
 */
#include "fuzz/zeDeformFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/sg/deform/zeHeap.h>
#include <zesg/sg/deform/zeMorphBase.h>
#include <zesg/sg/deform/zeMorphInstance.h>
#include <zesg/sg/deform/zeMorphInstance2.h>
#include <zesg/sg/deform/zeMorphSequence.h>
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>
#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cmath>
#include <initializer_list>

namespace Qel::Fuzz {

namespace {

// Sequence times are multiples of this step of 2^18 = 262144, so the keys at 0, 8 and 16 units lie
// at 0, 2097152 and 4194304.
constexpr std::int64_t kUnit = std::int64_t{1} << 18;

// Values are not checked against any vertex count, and an empty list is allowed.
// makeDamagedMorphScene relies on both.
zeSmartPointer<Core::zeIntList> indices(std::initializer_list<std::int32_t> values)
{
    zeSmartPointer<Core::zeIntList> list = make<Core::zeIntList>();
    for (std::int32_t v : values)
        list->append(v);
    return list;
}

zeSmartPointer<Math::zeVec3fList> vectors(std::initializer_list<Math::zeVec3f> values)
{
    zeSmartPointer<Math::zeVec3fList> list = make<Math::zeVec3fList>();
    for (const Math::zeVec3f& v : values)
        list->append(v);
    return list;
}

/// A quad (two triangles) with normals and two position targets, one of them with normals.
zeSmartPointer<Sg::zeMorphBase> makeBase()
{
    zeSmartPointer<Sg::zeMorphBase> base = make<Sg::zeMorphBase>();
    zeSmartPointer<Gfx::zeVertexArray> vertices = make<Gfx::zeVertexArray>();
    vertices->configure(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals), 4, 0);
    const Math::zeVec3f corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (std::int32_t v = 0; v < 4; ++v)
    {
        vertices->setPosition(v, corners[v]);
        vertices->setNormal(v, {0, 0, 1});
    }
    zeSmartPointer<Gfx::zeIndexArray> triangles = make<Gfx::zeIndexArray>();
    triangles->configure(6, 0, Gfx::ZE_GFX_INDEX_16);
    // Two triangles sharing the diagonal from corner 0 to corner 2. All indices are below 4, the
    // number of vertices.
    const std::uint32_t order[] = {0, 1, 2, 0, 2, 3};
    for (std::int32_t i = 0; i < 6; ++i)
        triangles->setIndex(i, order[i]);
    base->setVertexArray(vertices);
    base->setIndexArray(triangles);
    base->configurePrimitive(Gfx::ZE_GFX_DRAW_TRIANGLES, 2, 0);
    // Declares targets 0 and 1, the two numbers used by the displacement and index setters below.
    base->setMaxCoefficients(2);
    // The displacement and index lists of a target run in parallel: here vertex 2 is paired with
    // (0, 0, 1) and vertex 1 with (0, 0, 2). The lists must be equally long, and the vertices need
    // not be in ascending order.
    base->setPositionDisplacementVec(0, vectors({{0, 0, 1}, {0, 0, 2}}));
    base->setPositionIndexArray(0, indices({2, 1}));
    base->setPositionIndexArray(1, indices({3}));
    base->setPositionDisplacementVec(1, vectors({{-1, 0, 0}}));
    // Target 1 alone also bends a normal, that of vertex 3, the same vertex its position list
    // moves.
    base->setNormalIndexArray(1, indices({3}));
    base->setNormalDisplacementVec(1, vectors({{1, 0, 0}}));
    return base;
}

// Makes keys for two coefficients. Coefficient 0 has three keys at 0, 8 and 16 units with values
// 0, 0.5 and 1. Coefficient 1 is cut to two keys, the second at 4 units with value 1, so the two
// differ in both key count and key times.
zeSmartPointer<Sg::zeMorphSequence> makeSequence(Sg::zeMorphSequence::PLAY_MODE mode,
                                                 Sg::zeMorphSequence::INTERPOLATION_METHOD method)
{
    zeSmartPointer<Sg::zeMorphSequence> sequence = make<Sg::zeMorphSequence>();
    sequence->setInterpolationMethod(method);
    // The counts come first, because the calls below address coefficients and keys by index.
    sequence->setCoefficientCount(2);
    sequence->setKeyFrameCount(3);
    for (std::int32_t k = 0; k < 3; ++k)
    {
        sequence->setTime(k, k * 8 * kUnit);
        sequence->setKeyCoefficient(0, k, 0.5f * static_cast<float>(k));
        // Set for each key whatever the method is, so a LINEAR sequence carries interpolation data
        // as well.
        sequence->setInterpolationData(0, k, 0.1f, 0.9f);
    }
    sequence->setKeyFrameCount(1, 2);
    sequence->setTime(1, 1, 4 * kUnit);
    sequence->setKeyCoefficient(1, 1, 1.0f);
    // Ends 4 units after the last key of coefficient 0 at 16, so playback also covers a stretch
    // with no key ahead.
    sequence->setDuration(20 * kUnit);
    sequence->setPlayMode(mode);
    return sequence;
}

zeSmartPointer<Sg::zeNode> makeMorphScene()
{
    zeSmartPointer<Sg::zeMorphInstance> cpu = make<Sg::zeMorphInstance>();
    cpu->setBase(makeBase());
    cpu->setMorphSequence(makeSequence(Sg::zeMorphSequence::BOUNCE, Sg::zeMorphSequence::BEZIER));
    cpu->setCoefficient(0, 0.5f);
    // Runs once after base, sequence and coefficient are set, so the instance goes into the seed
    // already evaluated, with 0.5 for target 0.
    cpu->update();

    // The device-side instance draws the same quad's vertices through a morphed geometry.
    zeSmartPointer<Sg::zeMorphInstance2> device = make<Sg::zeMorphInstance2>();
    zeSmartPointer<Attrs::zeMorphedGeometryAttr> morphed = make<Attrs::zeMorphedGeometryAttr>();
    zeSmartPointer<Attrs::zeMorphData> positions = make<Attrs::zeMorphData>();
    positions->appendTarget(vectors({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    morphed->getMorphList()->append(positions);
    device->setMorphGeometry(morphed);
    device->addGeometryAttr(morphed);
    // Two coefficients, the same number as the sequence made on the next line drives.
    device->getCoefficient()->setCount(2);
    device->setMorphSequence(makeSequence(Sg::zeMorphSequence::LOOP, Sg::zeMorphSequence::LINEAR));

    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    root->appendChild(cpu);
    root->appendChild(device);
    return root;
}

zeSmartPointer<Sg::zeNode> makeDamagedMorphScene()
{
    zeSmartPointer<Sg::zeMorphBase> base = makeBase();
    // Four indices now face two displacements. Of the four, only 1 names a vertex of the quad,
    // whose range is 0 to 3: -3 lies below it, 70000 does not fit 16 bits, and 1 << 30 is far
    // beyond.
    base->_posIndexList->set(0, indices({-3, 1, 70000, 1 << 30}));
    base->_posDispList->set(0, vectors({{std::nanf(""), 0, 0}, {0, 1, 0}}));
    // Target 1 keeps its one normal displacement but loses the index that says where it belongs.
    base->_normIndexList->set(1, indices({}));
    // Claims 1073741824 targets while the lists hold two, so code that trusts the count would run
    // far past them.
    base->_coefCount = 1 << 30;
    zeSmartPointer<Sg::zeMorphInstance> cpu = make<Sg::zeMorphInstance>();
    cpu->setBase(base);
    // One coefficient against the two targets really present and the huge number claimed.
    cpu->getCoeffList()->setCount(1);

    zeSmartPointer<Sg::zeMorphSequence> sequence = makeSequence(Sg::zeMorphSequence::LOOP, Sg::zeMorphSequence::BEZIER);
    // The sequence was built with 3 keys and 2 coefficients and now claims 50 and 9, with no data
    // added for the rest.
    sequence->_keyCount = 50;
    sequence->_coefCount = 9;
    // With LOOP, a zero duration leaves nothing to wrap the time by: a plain modulo would divide
    // by zero.
    sequence->setDuration(std::int64_t{0});
    // One interpolation entry remains for the three keys of coefficient 0, while coefficient 1
    // claims 7 keys after being set up with 2.
    sequence->getCoefficientData(0)->getInterpList()->setCount(1);
    sequence->getCoefficientData(1)->_keyCount = 7;
    cpu->setMorphSequence(sequence);

    // Shares the damaged sequence with the CPU instance, so both kinds meet the same
    // contradictions. Its 3 coefficients match neither the 9 claimed nor the 2 built.
    zeSmartPointer<Sg::zeMorphInstance2> device = make<Sg::zeMorphInstance2>();
    device->setMorphSequence(sequence);
    device->getCoefficient()->setCount(3);

    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    root->appendChild(cpu);
    root->appendChild(device);
    return root;
}

/// A bumped grid of 5 × 5 vertices, generated into a progressive core.
zeSmartPointer<Sg::zeMultiResolutionMeshCore> makeCore()
{
    constexpr std::int32_t n = 5;
    zeSmartPointer<Gfx::zeVertexArray> vertices = make<Gfx::zeVertexArray>();
    vertices->configure(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals), n * n, 0);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x)
        {
            // The height cycles through 0, 0.3 and 0.6 with x * y: (1, 1) gives 0.3, (2, 1) gives
            // 0.6 and (3, 1) gives 0. The normals stay straight up and do not follow the bumps.
            vertices->setPosition(y * n + x, {static_cast<float>(x), static_cast<float>(y), 0.3f * static_cast<float>((x * y) % 3)});
            vertices->setNormal(y * n + x, {0, 0, 1});
        }
    zeSmartPointer<Gfx::zeIndexArray> indices = make<Gfx::zeIndexArray>();
    // Four by four cells of two triangles each need 6 * 4 * 4 = 96 indices, exactly what the loop
    // below writes.
    indices->configure(6 * (n - 1) * (n - 1), 0, Gfx::ZE_GFX_INDEX_16);
    std::int32_t slot = 0;
    for (std::int32_t y = 0; y + 1 < n; ++y)
        for (std::int32_t x = 0; x + 1 < n; ++x)
        {
            // The cell's lowest corner. At x = 1, y = 2 it is 11, and the triangles are 11, 12, 17
            // and 11, 17, 16. It is unsigned so that every element of the braced list has one
            // type, which the range-based loop needs.
            const auto a = static_cast<std::uint32_t>(y * n + x);
            for (std::uint32_t corner : {a, a + 1, a + n + 1, a, a + n + 1, a + n})
                indices->setIndex(slot++, corner);
        }
    zeSmartPointer<Sg::zeMultiResolutionMeshCore> core = make<Sg::zeMultiResolutionMeshCore>();
    core->setVertexArray(vertices);
    core->setIndexArray(indices);
    core->setPlacementPolicy(Sg::zeMultiResolutionMeshCore::PLACEMENT_OPTIMAL);
    // Has to come last: it works from the arrays and the placement policy set above.
    core->generate();
    return core;
}

/// Two instances of one core (at different distances through their policies) and an
/// ungenerated core's instance.
zeSmartPointer<Sg::zeNode> makeMeshScene()
{
    zeSmartPointer<Sg::zeMultiResolutionMeshCore> core = makeCore();
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    for (std::int32_t policy : {Sg::zeMultiResolutionMeshInstance::EVALUATION_SQUARED,
                                Sg::zeMultiResolutionMeshInstance::EVALUATION_SQUARE_ROOT})
    {
        zeSmartPointer<Sg::zeMultiResolutionMeshInstance> instance = make<Sg::zeMultiResolutionMeshInstance>();
        instance->setMultiResolutionMeshCore(core);
        instance->setEvaluationPolicy(policy);
        // Distances and target resolution are the same for both instances, so the evaluation
        // policy is their only difference.
        instance->setNearEvaluationDistance(1);
        instance->setFarEvaluationDistance(20);
        instance->setTargetResolution(0.4f);
        root->appendChild(instance);
    }
    // Reuses the arrays of the generated core as that core now holds them, but generate() is not
    // called, so this core has no progressive data of its own.
    zeSmartPointer<Sg::zeMultiResolutionMeshCore> input = make<Sg::zeMultiResolutionMeshCore>();
    input->setVertexArray(core->getVertexArray());
    input->setIndexArray(core->getIndexArray());
    zeSmartPointer<Sg::zeMultiResolutionMeshInstance> ungenerated = make<Sg::zeMultiResolutionMeshInstance>();
    ungenerated->setMultiResolutionMeshCore(input);
    root->appendChild(ungenerated);
    return root;
}

/// Cores whose progressive arrays disagree: a proxy pointing forwards, a folder past the
/// vertices, counts that do not match the arrays.
zeSmartPointer<Sg::zeNode> makeDamagedMeshScene()
{
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    for (int damage = 0; damage < 3; ++damage)
    {
        // A fresh core for each pass, so each one carries a single kind of damage.
        zeSmartPointer<Sg::zeMultiResolutionMeshCore> core = makeCore();
        zeSmartPointer<Sg::zeMultiResolutionMeshInstance> instance = make<Sg::zeMultiResolutionMeshInstance>();
        instance->setMultiResolutionMeshCore(core);
        instance->setTargetResolution(0.5f);
        const std::int32_t last = core->getProxyArray()->getCount() - 1;
        // Case 0 makes the last proxy name its own slot, so following it makes no progress. Case 1
        // sends the first folder to 60000, far past a grid of 25 vertices yet still within 16
        // bits. Case 2 claims five more polygons without adding indices.
        if (damage == 0)
            core->getProxyArray()->get(last) = static_cast<std::uint16_t>(last);
        else if (damage == 1)
            core->getFolderArray()->get(0) = 60000;
        else
            core->_maximumPolygonCount += 5;
        root->appendChild(instance);
    }
    return root;
}

/// A heap whose slots disagree with its entries: one entry twice, a null, a wrong slot.
zeSmartPointer<Sg::zeHeap> makeDamagedHeap()
{
    zeSmartPointer<Sg::zeHeap> heap = make<Sg::zeHeap>();
    // NaN compares false with every number, so its place among 4, 1 and 2 follows from the order
    // of insertion and not from its value.
    for (float key : {4.0f, 1.0f, std::nanf(""), 2.0f})
    {
        zeSmartPointer<Sg::zeHeapable> entry = make<Sg::zeHeapable>();
        entry->setHeapKey(key);
        heap->insert(entry);
    }
    // Works on the slot list directly, past the upkeep of insert(). One entry now stands in two
    // slots, the entry of slot 0 is replaced by that of slot 1, and the entry in slot 3 believes
    // it is at 1000.
    heap->_heap->append(heap->_heap->get(2));
    heap->_heap->set(0, heap->_heap->get(1));
    heap->_heap->get(3)->setHeapPosition(1000);
    return heap;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeDeformFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    // The builder's temporary lives until the end of the statement, long enough for single() to
    // store the object in the contents. The lines below depend on this too.
    seeds.emplace_back("seed-morph-instances.zeb", single(makeMorphScene().get(), "morph"));
    seeds.emplace_back("seed-morph-damaged.zeb", single(makeDamagedMorphScene().get(), "damaged"));
    seeds.emplace_back("seed-multi-resolution-meshes.zeb", single(makeMeshScene().get(), "meshes"));
    seeds.emplace_back("seed-multi-resolution-damaged.zeb", single(makeDamagedMeshScene().get(), "damaged"));
    seeds.emplace_back("seed-heap-damaged.zeb", single(makeDamagedHeap().get(), "heap"));
    return seeds;
}

} // namespace Qel::Fuzz
