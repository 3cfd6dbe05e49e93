/*
 * Builds character scenes to serve as seeds and draws the characters of a loaded file. The make
 * helpers nest: a skinned triangle goes under a blend select, that under a bone select, and the
 * whole graph into a skin, which is then stored beside a skeleton as named entries. On the
 * exercising side, composePalettes turns one skeleton of the file into bone and blend matrices,
 * and these are pushed onto a traversal before each skin's graph is applied. Sizes claimed by the
 * input are compared with the two limits before memory or time is spent on them. The traversal and
 * its recording context persist from one input to the next.
 */
#include "fuzz/zeCharacterFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSkeleton.h>
#include <zesg/sg/character/zeSkin.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeInstanceCount.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace Qel::Fuzz {

namespace {

/// Palettes of larger skeletons are not composed: a few bytes can claim millions of bones.
constexpr int kMaxBones = 4096;
/// Nor are larger graphs drawn: shared groups of a few bytes can stand for billions of nodes.
constexpr std::uint64_t kMaxInstances = 100'000;

// Makes one bone per parent index. A bone with a parent also takes the next joint number as its
// blend-matrix index, while a root gets -1. For {-1, 0, 1} the indices are -1, 0, 1 and `joint`
// ends at 2. Parents are stored as given, without a range or order check, which is how the cyclic
// seed is built.
zeSmartPointer<Sg::zeSkeleton> makeSkeleton(std::initializer_list<int> parents)
{
    zeSmartPointer<Sg::zeSkeleton> skeleton = make<Sg::zeSkeleton>();
    skeleton->setName("body");
    int joint = 0;
    for (int parent : parents)
    {
        zeSmartPointer<Sg::zeSkeletonBoneInfo> info = make<Sg::zeSkeletonBoneInfo>();
        info->setParentIdx(parent);
        info->setBmIdx(parent >= 0 ? joint++ : -1);
        skeleton->getBoneInfoList()->append(info);
    }
    // The joint count is known only after the loop, so the inverse matrices are allocated here and
    // then filled for 0 to joint - 1.
    skeleton->allocateInverseJointArray(joint);
    const Math::zeMatrix44f down = [] {
        Math::zeMatrix44f m;
        return m.setTranslation({0, -1, 0});
    }();
    for (int k = 0; k < joint; ++k)
        skeleton->setInverseJointMatrix(k, &down);
    return skeleton;
}

// Vertex 0 follows matrix 0, vertex 2 follows matrix 1, and vertex 1 is shared between both. The
// weights of vertex 1 add up to 0.6 instead of 1, which gives normalizeWeights() in
// zeExerciseCharacters something to change.
zeSmartPointer<Sg::zeGeometry> makeSkinnedTriangle()
{
    zeSmartPointer<Attrs::zeGeometryAttr> triangle = make<Attrs::zeGeometryAttr>();
    triangle->configureVertexArray(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions).withBlendWeightCount(2), 3, 0);
    triangle->setPosition(1, {1, 0, 0});
    triangle->setPosition(2, {0, 1, 0});
    Gfx::zeVertexArray* vertices = triangle->getVertexArray();
    vertices->setBlendWeight(0, 0, 1);
    vertices->setBlendWeight(1, 0, 0.3f);
    vertices->setBlendWeight(1, 1, 0.3f);
    vertices->setBlendWeight(2, 1, 1);
    triangle->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
    geometry->addGeometryAttr(triangle);
    return geometry;
}

// The indices go in unchecked, and their number need not match the two weights per vertex of the
// triangle: {0} gives one index and {-3, 9999, 1} gives three.
zeSmartPointer<Sg::zeBlendMatrixSelect> makeBlendSelect(std::initializer_list<int> indices)
{
    zeSmartPointer<Sg::zeBlendMatrixSelect> select = make<Sg::zeBlendMatrixSelect>();
    select->setBlendMatrixIndexCount(static_cast<int>(indices.size()));
    int k = 0;
    for (int index : indices)
        select->setBlendMatrixIndex(k++, index);
    zeSmartPointer<Attrs::zeVertexBlendStateAttr> blending = make<Attrs::zeVertexBlendStateAttr>();
    blending->setEnable(true);
    select->appendAttr(blending);
    select->appendChild(makeSkinnedTriangle());
    return select;
}

// bone select (bone) ─┬─ blend select (indices) ─ skinned triangle
//                     └─ triangle of a bone select of bone 1 (rigid)
zeSmartPointer<Sg::zeNode> makeSkinGraph(int bone, std::initializer_list<int> indices)
{
    zeSmartPointer<Sg::zeModelViewMatrixBoneSelect> select = make<Sg::zeModelViewMatrixBoneSelect>();
    select->setName("hips");
    select->setMatrixIndex(bone);
    select->appendChild(makeBlendSelect(indices));
    // Nested under the first select, so the traversal meets a second bone selection while the
    // outer one is in force. Its index stays 1 whatever `bone` is.
    zeSmartPointer<Sg::zeModelViewMatrixBoneSelect> rigid = make<Sg::zeModelViewMatrixBoneSelect>();
    rigid->setMatrixIndex(1);
    rigid->appendChild(makeSkinnedTriangle());
    select->appendChild(rigid);
    return select;
}

// The bound is a fixed box and is not derived from the graph. Callers pass a temporary graph, so
// the skin has to hold its own reference once the calling statement ends.
zeSmartPointer<Sg::zeSkin> makeSkin(Sg::zeNode* graph)
{
    zeSmartPointer<Sg::zeSkin> skin = make<Sg::zeSkin>();
    skin->setName("skin");
    skin->setSkinnedGraph(graph);
    zeSmartPointer<Math::zeAABox> box = make<Math::zeAABox>();
    box->set({-1, -1, -1}, {1, 2, 1});
    skin->setBound(box);
    return skin;
}

// Keeps the order of the list, which matters to composePalettes because it takes the first usable
// skeleton.
Core::zeZEBContents entries(std::initializer_list<std::pair<const char*, Core::zeObject*>> objects)
{
    Core::zeZEBContents contents;
    for (const auto& [name, object] : objects)
        contents.entries.push_back({Core::zeStringRef(name), object});
    return contents;
}

/// One traversal for every input, as an application keeps one from frame to frame.
struct Drawer
{
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();

    Drawer() { traversal->setVisualContext(context); }
};

// Both palettes start with one matrix, so a file without a usable skeleton still yields valid
// pointers and a count of 1.
struct Palettes
{
    std::vector<Math::zeMatrix44f> bones{1};
    std::vector<Math::zeMatrix44f> blend{1};
};

Palettes composePalettes(const Core::zeZEBContents& contents)
{
    Palettes palettes;
    for (const Core::zeZEBEntry& entry : contents.entries)
    {
        auto* skeleton = Sg::zeSkeleton::dynamicCast(entry.object.get());
        // The counts come from the file and are tested before they size the vectors. A skeleton of
        // 5000 bones is skipped and the search goes on with the next entry.
        if (skeleton == nullptr || skeleton->getBoneCount() > kMaxBones || skeleton->getJointCount() > kMaxBones)
            continue;
        // At least one matrix is kept even for a skeleton of no bones or no joints, so neither
        // palette becomes empty.
        palettes.bones.assign(static_cast<std::size_t>(std::max(skeleton->getBoneCount(), 1)), {});
        palettes.blend.assign(static_cast<std::size_t>(std::max(skeleton->getJointCount(), 1)), {});
        // One default-constructed local matrix per bone, sized from the bone palette so that the
        // two arrays passed to update() agree.
        const std::vector<Math::zeMatrix44f> local(palettes.bones.size());
        skeleton->update(nullptr, nullptr, local.data(), palettes.bones.data(), palettes.blend.data(), nullptr);
        // Only the first skeleton within the limits counts. All skins of the file are drawn under
        // it, whichever skeleton they were made for.
        break;
    }
    return palettes;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeCharacterFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    // Three bones and two joints: bone 2 is the last bone, and blend indices 0 and 1 name exactly
    // the joints there are.
    zeSmartPointer<Sg::zeSkeleton> body = makeSkeleton({-1, 0, 1});
    zeSmartPointer<Sg::zeSkin> skin = makeSkin(makeSkinGraph(2, {0, 1}));
    seeds.emplace_back("seed-character-skin.zeb", entries({{"body", body.get()}, {"skin", skin.get()}}));

    // Bones 1 and 2 are each other's parent, so a walk up from either does not reach root 0. Bone
    // 3 hangs from the root as usual.
    zeSmartPointer<Sg::zeSkeleton> cycle = makeSkeleton({-1, 2, 1, 0});
    seeds.emplace_back("seed-character-skeleton-cycle.zeb", entries({{"cycle", cycle.get()}}));

    // Two bones and one joint leave 0 and 1 as bone indices and 0 as the sole blend index. Bone 7
    // and blend indices -3, 9999 and 1 therefore all fall outside, while the nested rigid select
    // of bone 1 still fits.
    zeSmartPointer<Sg::zeSkeleton> small = makeSkeleton({-1, 0});
    zeSmartPointer<Sg::zeSkin> beyond = makeSkin(makeSkinGraph(7, {-3, 9999, 1}));
    seeds.emplace_back("seed-character-selects-beyond-skeleton.zeb",
                       entries({{"small", small.get()}, {"beyond", beyond.get()}}));

    // Stored as a bare node without a skin, so zeExerciseCharacters passes over it and pushes no
    // palettes for it.
    zeSmartPointer<Sg::zeNode> loose = makeSkinGraph(1, {0});
    seeds.emplace_back("seed-character-selects-outside-actor.zeb", entries({{"loose", loose.get()}}));
    return seeds;
}

void zeExerciseCharacters(const Core::zeZEBContents& contents)
{
    // Created on the first call and not deleted, so no destructor runs for it at program exit.
    static Drawer* drawer = new Drawer();
    Sg::zeCommonTraversal* traversal = drawer->traversal.get();
    Palettes palettes = composePalettes(contents);
    for (const Core::zeZEBEntry& entry : contents.entries)
    {
        auto* skin = Sg::zeSkin::dynamicCast(entry.object.get());
        // The null test has to come before the instance count, which needs a graph. Counting
        // instances instead of stored nodes catches small files whose shared groups expand
        // enormously.
        if (skin == nullptr || skin->getSkinnedGraph() == nullptr ||
            Sg::zeGetInstanceCount(skin->getSkinnedGraph()) > kMaxInstances)
            continue;
        skin->checkSkeleton(nullptr);
        skin->normalizeWeights();
        // The traversal receives raw pointers into `palettes`, so the vectors must be neither
        // resized nor destroyed until the output has been applied below. The casts cannot
        // overflow, since composePalettes keeps each size at 4096 or less.
        traversal->pushBoneMatrixPalette(palettes.bones.data(), static_cast<std::int32_t>(palettes.bones.size()));
        traversal->pushBlendMatrixPalette(palettes.blend.data(), static_cast<std::int32_t>(palettes.blend.size()));
        traversal->apply(skin->getSkinnedGraph());
        traversal->getOutput()->apply(traversal->getVisualContext());
        traversal->reset();
    }
}

} // namespace Qel::Fuzz
