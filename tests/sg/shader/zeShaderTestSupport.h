#pragma once

// A rendering traversal bound to a recording device, and the frame it draws as labels: the name
// of every geometry and labelled attribute, "~Class" for the default of a class.

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeDrawLog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Qel::Test {

using Labels = std::vector<std::string>;

class zeShaderFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    /// A colour attribute labelled `label`.
    zeSmartPointer<Attrs::zeColorAttr> color(const std::string& label);
    /// Labels `attribute` in the frame.
    void name(const Gfx::zeVisualAttribute* attribute, const std::string& label) { _labels[attribute] = label; }
    /// Draws a frame of `root` and returns its labels; attributes that are neither labelled, nor
    /// defaults, nor geometries are left out when `onlyLabelled`.
    Labels frame(Sg::zeNode* root, bool onlyLabelled = true);
    /// The record of the last frame.
    std::vector<Gfx::zeVisualAttribute*> record() const;

    zeDrawLog log;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();

private:
    /// The default of a class the passes set (not one that every frame resets).
    bool isPassDefault(const Attrs::zeAttr* attribute) const;

    std::map<const void*, std::string> _labels;
};

} // namespace Qel::Test
