/*
 * Builds a small graph that lights existing content. Each light object is shared by two nodes: the
 * root, which holds a state that switches it on, and the light set, which places it. With no
 * lights the same nodes are built, and lighting is still enabled.
 */
#include <zesg/view/zeSceneLights.h>

#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeLightSet.h>

namespace Qel::View {

zeSmartPointer<Sg::zeLightStateSet> zeSceneLights::light(Sg::zeNode* content, const std::vector<Attrs::zeLightAttr*>& lights)
{
    zeSmartPointer<Sg::zeLightStateSet> root = Sg::zeLightStateSet::_instantiateRef();
    zeSmartPointer<Sg::zeLightSet> placed = Sg::zeLightSet::_instantiateRef();
    for (Attrs::zeLightAttr* light : lights)
    {
        zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
        on->setLight(light);
        on->setState(true);
        root->appendLightStateAttr(on);
        placed->appendLightAttr(light);
    }
    zeSmartPointer<Attrs::zeLightingStateAttr> lighting = Attrs::zeLightingStateAttr::_instantiateRef();
    lighting->setEnable(true);
    zeSmartPointer<Sg::zeAttrSet> lit = Sg::zeAttrSet::_instantiateRef();
    lit->appendAttr(lighting);
    lit->appendChild(content);
    // Group children are visited in order, so the light set comes before the content it has to
    // light.
    root->appendChild(placed);
    root->appendChild(lit);
    return root;
}

} // namespace Qel::View
