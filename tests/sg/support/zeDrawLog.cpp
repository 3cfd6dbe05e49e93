/*
 * Labels each geometry by the address of its attribute and turns a context's record back into
 * labels, so that a test can compare a frame with plain strings. Recorded attributes without a
 * label are passed over. The map holds addresses and no references, so a labelled geometry has to
 * stay alive until the record has been read.
 */
#include "tests/sg/support/zeDrawLog.h"

#include <zesg/platform/math/zeAABox.h>
#include "tests/sg/support/zeStateTestSupport.h"

namespace Qel::Test {

Math::zeMatrix44f squareView()
{
    Math::zeMatrix44f projection;
    // A half width of 1 at near distance 1 is what makes the view 90 degrees wide.
    return projection.makePerspectiveProjection(-1, 1, -1, 1, 1, 100);
}

zeSmartPointer<Math::zeVolume> makeBox(const Math::zeVec3f& min, const Math::zeVec3f& max)
{
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    box->set(min, max);
    return box.get();
}

zeSmartPointer<Sg::zeGeometry> zeDrawLog::geometry(const std::string& name)
{
    zeSmartPointer<Attrs::zeGeometryAttr> triangles = makeTriangles(1);
    _names[triangles.get()] = name;
    zeSmartPointer<Sg::zeGeometry> node = makeGeometry({triangles});
    node->setName(name.c_str());
    return node;
}

zeSmartPointer<Sg::zeGeometry> zeDrawLog::geometry(const std::string& name, const Math::zeVec3f& min,
                                                  const Math::zeVec3f& max)
{
    zeSmartPointer<Sg::zeGeometry> node = geometry(name);
    node->setBound(makeBox(min, max));
    return node;
}

std::vector<std::string> zeDrawLog::draw(Sg::zeCommonTraversal* traversal, Sg::zeNode* root,
                                         const Math::zeMatrix44f& projection, Gfx::zeRecordingVisualContext* context)
{
    traversal->pushProjectionMatrix(&projection);
    traversal->apply(root);
    traversal->popProjectionMatrix();
    // Cleared just before the output is applied, so the record holds this frame alone.
    context->clearRecord();
    traversal->getOutput()->apply(context);
    // The reset has to wait until the output, which belongs to the traversal, has been applied;
    // the labels are then read from the context.
    traversal->reset();
    return drawnIn(context);
}

std::vector<std::string> zeDrawLog::drawnIn(const Gfx::zeRecordingVisualContext* context) const
{
    std::vector<std::string> drawn;
    for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
    {
        const auto found = _names.find(context->getRecordedAttribute(i));
        if (found != _names.end())
            drawn.push_back(found->second);
    }
    return drawn;
}

std::int32_t zeDrawLog::positionIn(const Gfx::zeRecordingVisualContext* context, const std::string& name) const
{
    for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
    {
        const auto found = _names.find(context->getRecordedAttribute(i));
        if (found != _names.end() && found->second == name)
            return i;
    }
    // Position 0 is a valid answer, so callers have to test for a negative value.
    return -1;
}

} // namespace Qel::Test
