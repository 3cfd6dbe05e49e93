/*
 * Walks a tree of joints, handing the accumulated matrix down as an argument instead of through
 * the attribute stack. A joint writes its skinning matrix before visiting its children, and the
 * stack is touched only around a dispatched child.
 */
#include <zesg/sg/character/zeJoint.h>

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeJoint, Utils::zeMatrixObject)
ZE_DEFINE_FIELDS(zeJoint)

void zeJoint::computeBlendingMatrix(const Math::zeMatrix44f* m)
{
    if (_blendingMatrix != nullptr)
        _blendingMatrix->getMatrix().multiply(_inverseOriginalTransform, *m);
}

void zeJoint::traverseJoint(zeCommonTraversal* traversal, const Math::zeMatrix44f& parent, long long time)
{
    // Must come first, because the product below reads the _m of this moment.
    update(time);
    Math::zeMatrix44f accumulated;
    accumulated.multiply(_m, parent);
    computeBlendingMatrix(&accumulated);
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    const std::int32_t modelView = stacks->getAttrHandle(Attrs::zeModelViewMatrixAttr::getClassMeta());
    for (std::int32_t i = 0; i < getChildCount(); ++i)
    {
        zeNode* child = getChild(i);
        // An object of a class derived from zeJoint fails this exact test and is dispatched like
        // any other child.
        if (child->isOfExactType(zeJoint::getClassMeta()))
        {
            static_cast<zeJoint*>(child)->traverseJoint(traversal, accumulated, time);
            continue;
        }
        Attrs::zeModelViewMatrixAttr* attribute = traversal->_matrixPool->allocateScaled();
        attribute->setMatrix(accumulated);
        stacks->fastPushAttr(attribute, modelView);
        traversal->dispatch(child);
        stacks->fastPopAttr(modelView);
    }
}

} // namespace Qel::Sg
