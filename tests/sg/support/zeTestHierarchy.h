#pragma once

// A small hierarchy of named bones for animation tests and benchmarks, standing in for a
// skeleton: bones are given as (name, parent) in index order.

#include <zesg/sg/animation/zeAnimationHierarchy.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace Qel::Test {

class zeTestHierarchy : public Sg::zeAnimationHierarchy
{
    ZE_OBJECT(zeTestHierarchy, Sg::zeAnimationHierarchy)

public:
    /// Appends a bone; returns its index.
    int addBone(const char* name, int parent);

    /// Counts the calls; the palettes are left alone.
    void update(Sg::zeTraversal*, Sg::zeActor*, const Math::zeMatrix44f*, Math::zeMatrix44f*, Math::zeMatrix44f*,
                Sg::zeAnimationModifierList*) override
    {
        ++updateCount;
    }
    int getBoneCount() const override { return static_cast<int>(_bones.size()); }
    int getJointCount() const override { return getBoneCount(); }
    const char* getBoneName(int bone) const override;
    Core::zeStringRef getBoneNameRef(int bone) override;
    int getParent(int bone) const override;

    int updateCount = 0;

private:
    std::vector<std::pair<Core::zeStringRef, int>> _bones;
};

/// A new hierarchy of the bones (name, parent), in index order.
zeSmartPointer<zeTestHierarchy> makeHierarchy(std::initializer_list<std::pair<const char*, int>> bones);

} // namespace Qel::Test
