#pragma once

// A manager and a sorter set up as a rendering traversal has them, and the display list they
// produce as it reaches a recording device, one label per applied attribute.

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/render/zeAttrStackManager.h>
#include <zesg/sg/render/zeSorter.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Qel::Test {

using Labels = std::vector<std::string>;

class zeSorterFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    /// Names `attribute` in the labels of the output.
    void name(const Gfx::zeVisualAttribute* attribute, const std::string& label) { _labels[attribute] = label; }
    /// A geometry holding one geometry attribute labelled `label`.
    Sg::zeGeometry* makeGeometry(const std::string& label);
    template <class T>
    Attrs::zeAttr* defaultOf() const
    {
        return manager->getDefaultAttr(T::getClassMetaSafe());
    }

    /// What an attribute set holding `state` around `geometry` does: push, add, pop.
    void draw(Sg::zeGeometry* geometry, std::initializer_list<const Attrs::zeAttr*> state,
              const Math::zeVec3f* eye = nullptr);
    void drawAt(Sg::zeGeometry* geometry, std::initializer_list<const Attrs::zeAttr*> state, Math::zeVec3f eye)
    {
        draw(geometry, state, &eye);
    }
    /// The labels of what the device recorded ("?Class" for an attribute without a label).
    Labels recorded() const;
    /// The labels of what the sorter's output applies.
    Labels output();
    /// The output, then the resets of the end of a frame.
    Labels frame();

    zeSmartPointer<Attrs::zeGenericAttrDefaultManager> defaults = Attrs::zeGenericAttrDefaultManager::_instantiateRef();
    zeSmartPointer<Gfx::zeGenericCapabilityManager> capabilities = Gfx::zeGenericCapabilityManager::_instantiateRef();
    zeSmartPointer<Sg::zeAttrStackManager> manager = Sg::zeAttrStackManager::_instantiateRef();
    zeSmartPointer<Sg::zeSorter> sorter = Sg::zeSorter::_instantiateRef();
    zeSmartPointer<Gfx::zeRecordingVisualContext> device = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Attrs::zeTextureBindAttr> texA = Attrs::zeTextureBindAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeTextureBindAttr> texB = Attrs::zeTextureBindAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeBlendStateAttr> blendOn = Attrs::zeBlendStateAttr::_instantiateRef();

private:
    std::map<const void*, std::string> _labels;
    std::vector<zeSmartPointer<Sg::zeGeometry>> _geometries;
};

} // namespace Qel::Test
