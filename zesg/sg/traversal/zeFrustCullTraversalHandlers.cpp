#include <zesg/sg/traversal/zeFrustCullTraversalHandlers.h>

#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <utility>

namespace Qel::Sg {

namespace {

ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

/// The box of `bound`: the bound itself when it is exactly a box, else the traversal's scratch
/// box made to enclose it.
const Math::zeAABox& boxOf(zeFrustCullTraversal* traversal, const Math::zeVolume& bound)
{
    if (bound.isOfExactType(Math::zeAABox::getClassMeta()))
        return static_cast<const Math::zeAABox&>(bound);
    Math::zeAABox& scratch = *traversal->_boundingBox;
    scratch.empty();
    scratch.extendBy(bound);
    return scratch;
}

std::int32_t classify(zeFrustCullTraversal* traversal, const Math::zeVolume& bound)
{
    const Math::zeAABox& box = boxOf(traversal, bound);
    return zeFrustCullTraversal::testBox(box.getMin(), box.getMax(), traversal->updateCompositeMatrix());
}

// The sub-graph is drawn through the rendering traversal's table, so nothing below is tested;
// the traversal's own table is restored afterwards. Both tables are moved, not copied, so no
// reference is counted; the kept rendering table is taken again when the class table was
// replaced (or a nested call holds it).
ZE_TRAVERSAL_RETURN drawUnculled(zeFrustCullTraversal* traversal, zeNode* node, zeTraversalFunction draw)
{
    zeSmartPointer<zeTraversalFunctionList>& rendering = traversal->_renderingTable;
    if (rendering.get() != zeCommonTraversal::_getTraversalFunctions())
        rendering = zeCommonTraversal::_getTraversalFunctions();
    zeSmartPointer<zeTraversalFunctionList> own = std::move(traversal->_travProcs);
    traversal->_travProcs = std::move(rendering);
    const ZE_TRAVERSAL_RETURN result = draw(traversal, node);
    rendering = std::move(traversal->_travProcs);
    traversal->_travProcs = std::move(own);
    return result;
}

} // namespace

ZE_TRAVERSAL_RETURN zeFrustCullNode(zeTraversal* traversal, Core::zeObject* object)
{
    auto* culling = static_cast<zeFrustCullTraversal*>(traversal);
    auto* node = static_cast<zeNode*>(object);
    const zeTraversalFunction draw = zeCommonTraversal::_getTraversalFunctions()->getArray()[node->_handle];
    const Math::zeVolume* bound = node->getBound();
    if (bound == nullptr || culling->getMode(zeFrustCullTraversal::FRUST_CULL) == 0)
        return draw(traversal, node);
    switch (classify(culling, *bound))
    {
    case zeFrustCullTraversal::kBoxCrossing:
        return mapped(draw(traversal, node));
    case zeFrustCullTraversal::kBoxInside:
    case zeFrustCullTraversal::kBoxInsideOuter:
        return mapped(drawUnculled(culling, node, draw));
    default:
        return ZE_TRAVERSAL_CONTINUE;
    }
}

ZE_TRAVERSAL_RETURN zeFrustCullPlanarShadowShader(zeTraversal* traversal, Core::zeObject* object)
{
    const auto* node = static_cast<const zeNode*>(object);
    return zeCommonTraversal::_getTraversalFunctions()->getArray()[node->_handle](traversal, object);
}

} // namespace Qel::Sg
