/*
 * Draws sub-graphs under shaders. The plain shader is run here pass by pass: push the pass's
 * matrix and attributes, dispatch children, pop, with the pops put off to the end when passes
 * inherit. The other two kinds draw through their own shade(); one of them is first configured if
 * needed and updated, and may have its output bracketed as one compound package.
 */
#include <zesg/sg/traversal/zeCommonTraversalShaderHandlers.h>

#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeShader.h>
#include <zesg/sg/shader/zeShader2.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

namespace {

// The pass lists of a shader read from a file may differ in length: a pass missing from one of
// them has no model-view attribute, no attributes or is disabled.
Attrs::zeModelViewMatrixAttr* passMatrixAttr(const zeShader* shader, std::int32_t pass)
{
    return pass < shader->_transformList->getCount() ? shader->getModelViewMatrix(pass) : nullptr;
}

// The matrix goes on first and the attributes follow in list order; popPass undoes this backwards
// and must apply the same tests, or the stacks lose their balance.
void pushPass(zeCommonTraversal* traversal, const zeShader* shader, std::int32_t pass)
{
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    if (Attrs::zeModelViewMatrixAttr* mvm = passMatrixAttr(shader, pass))
    {
        // Computed before the push, from the matrix then on top. When passes inherit, that can be
        // an earlier pass's matrix, so transforms build up: pass 1 draws with T1 × T0 × the
        // model-view matrix.
        mvm->getMatrix().multiply(shader->_transformList->get(pass), traversal->getTopMatrix());
        stacks->pushAttr(mvm);
    }
    if (const Attrs::zeAttrList* attributes = shader->getPassAttrs(pass))
        for (std::int32_t i = 0; i < attributes->getCount(); ++i)
            if (const Attrs::zeAttr* attribute = attributes->get(i))
                stacks->pushAttr(attribute);
}

void popPass(zeCommonTraversal* traversal, const zeShader* shader, std::int32_t pass)
{
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    if (const Attrs::zeAttrList* attributes = shader->getPassAttrs(pass))
        for (std::int32_t i = attributes->getCount() - 1; i >= 0; --i)
            if (const Attrs::zeAttr* attribute = attributes->get(i))
                stacks->popAttr(attribute);
    if (const Attrs::zeModelViewMatrixAttr* mvm = passMatrixAttr(shader, pass))
        stacks->popAttr(mvm);
}

void drawPassChildren(zeTraversal* traversal, const zeShader* shader, std::int32_t pass)
{
    const std::int32_t count = shader->getChildCount();
    // Outside this mode the children take turns: 2 children and 5 passes give 0, 1, 0, 1, 0. The
    // count must not be zero there, which the caller checks.
    if (shader->getChildMode() == zeShader::ALL_PER_PASS)
        for (std::int32_t i = 0; i < count; ++i)
            traversal->dispatch(shader->getChild(i));
    else
        traversal->dispatch(shader->getChild(pass % count));
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseShader(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const auto* shader = static_cast<const zeShader*>(node);
    if (shader->getChildCount() == 0)
        return ZE_TRAVERSAL_CONTINUE;
    const std::int32_t passes = shader->getPassCount();
    for (std::int32_t pass = 0; pass < passes; ++pass)
    {
        if (!shader->getPassState(pass))
            continue;
        pushPass(common, shader, pass);
        drawPassChildren(traversal, shader, pass);
        if (!shader->getPassInherit())
            popPass(common, shader, pass);
    }
    // Inherited passes come off last first, under the same enabled test as the pushes: passes 0
    // and 2 pushed, then 2 and 0 popped.
    if (shader->getPassInherit())
        for (std::int32_t pass = passes - 1; pass >= 0; --pass)
            if (shader->getPassState(pass))
                popPass(common, shader, pass);
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseShader2(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* shader = static_cast<zeShader2*>(node);
    // A shader that needs configuring and fails is drawn as an ordinary group, before any update
    // or package is begun.
    if (shader->configureRequired() && !shader->configure(common->_capabilityManager.get()))
        return zeTraverseGroup(traversal, node);
    shader->update(common);
    // Read once, so that a begun package is ended even if shading changes the setting.
    const bool packaged = shader->getRenderPackageState();
    if (packaged)
        common->getSorter()->beginCompoundRenderPackage(shader->isTransparent(), false);
    const ZE_TRAVERSAL_RETURN result = shader->shade(common);
    if (packaged)
        common->getSorter()->endCompoundRenderPackage();
    return result;
}

ZE_TRAVERSAL_RETURN zeCommonTraversePlanarShadowShader(zeTraversal* traversal, Core::zeObject* node)
{
    static_cast<zePlanarShadowShader*>(node)->shade(static_cast<zeCommonTraversal*>(traversal));
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace Qel::Sg
