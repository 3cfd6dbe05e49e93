/*
 * Draws a shader's passes, bracketing each with attribute overrides on the traversal's stacks. For
 * each pass shade pushes, draws through drawPass if the pass is enabled, and pops. A stop from a
 * child comes back as false from drawPass and ends the loop after that pop. The configuration and
 * update hooks hold only default behaviour for derived processors to replace.
 */
#include <zesg/sg/shader/zeShaderProcessor.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShaderProcessor)

namespace {

// An attribute whose unit the device lacks has no stack and is skipped both ways.
void pushOverrides(zeAttrStackManager* stacks, const Attrs::zeAttrList* list)
{
    if (list == nullptr)
        return;
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        if (const Attrs::zeAttr* attribute = list->get(i))
            stacks->pushOverride(attribute);
}

void popOverrides(zeAttrStackManager* stacks, const Attrs::zeAttrList* list)
{
    if (list == nullptr)
        return;
    // Walks backwards so that overrides come off last in, first out: a list pushed as A, B, C is
    // popped as C, B, A.
    for (std::int32_t i = list->getCount() - 1; i >= 0; --i)
        if (const Attrs::zeAttr* attribute = list->get(i))
            stacks->popOverride(attribute);
}

bool drawPass(zeSimpleShader* shader, zeCommonTraversal* traversal, const zeNodeList* children)
{
    // A null list means group traversal over the shader itself, which visits its own children; a
    // non-null but empty list draws nothing and still counts as success.
    if (children == nullptr)
        return zeTraverseGroup(traversal, shader) != ZE_TRAVERSAL_STOP;
    for (std::int32_t i = 0; i < children->getCount(); ++i)
        if (zeNode* child = children->get(i); child != nullptr && traversal->dispatch(child) == ZE_TRAVERSAL_STOP)
            return false;
    return true;
}

} // namespace

bool zeShaderProcessor::configureRequired(zeSimpleShader*)
{
    return false;
}

bool zeShaderProcessor::configure(zeSimpleShader* shader, Gfx::zeCapabilityManager*)
{
    const zeShaderData* data = shader->getShaderData();
    return data != nullptr && data->getPassCount() > 0;
}

void zeShaderProcessor::update(zeSimpleShader*, zeCommonTraversal*) {}

ZE_TRAVERSAL_RETURN zeShaderProcessor::shade(zeSimpleShader* shader, zeCommonTraversal* traversal)
{
    const zeShaderData* data = shader->getShaderData();
    if (data == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    bool going = true;
    for (std::int32_t pass = 0; going && pass < data->getPassCount(); ++pass)
    {
        pushOverrides(stacks, data->getPushList(pass));
        // Only the drawing depends on the pass state. The push and pop lists are separate, so one
        // pass may push what a later one pops; leaving out the lists of a disabled pass would
        // upset that balance.
        if (shader->getPassState(pass))
            going = drawPass(shader, traversal, data->getChildList(pass));
        popOverrides(stacks, data->getPopList(pass));
    }
    return going ? ZE_TRAVERSAL_CONTINUE : ZE_TRAVERSAL_STOP;
}

} // namespace Qel::Sg
