/*
 * Turns a drawn frame into a list of labels that tests can compare. frame() draws through the log,
 * then walks what the context recorded and names each entry from the label map, as a class default
 * or as the next geometry. Labels are keyed by address, so a labelled attribute must stay alive
 * while its label is in use.
 */
#include "tests/sg/shader/zeShaderTestSupport.h"

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Test {

void zeShaderFrameFixture::SetUp()
{
    traversal->setVisualContext(context);
}

zeSmartPointer<Attrs::zeColorAttr> zeShaderFrameFixture::color(const std::string& label)
{
    zeSmartPointer<Attrs::zeColorAttr> attribute = Attrs::zeColorAttr::_instantiateRef();
    name(attribute, label);
    return attribute;
}

bool zeShaderFrameFixture::isPassDefault(const Attrs::zeAttr* attribute) const
{
    // Every frame ends with the defaults of these; the tests look at the passes' state.
    static const char* const kFrameClasses[] = {"zeModelViewMatrixAttr", "zeTimeAttr", "zeProjectionMatrixAttr",
                                                "zeClearAttr"};
    // hasStack() is asked first, so the default is looked up only for a class and unit the
    // traversal has a stack for. A null attribute, such as a failed cast, is no default.
    if (attribute == nullptr || !traversal->hasStack(attribute->getMeta(), attribute->getUnit()) ||
        traversal->getAttrStackManager()->getDefaultAttr(attribute->getMeta(), attribute->getUnit()) != attribute)
        return false;
    for (const char* name : kFrameClasses)
        if (std::string(attribute->getMeta()->getName()) == name)
            return false;
    return true;
}

Labels zeShaderFrameFixture::frame(Sg::zeNode* root, bool onlyLabelled)
{
    const Math::zeMatrix44f projection = squareView();
    const std::vector<std::string> geometries = log.draw(traversal, root, projection, context);
    Labels labels;
    // Index of the next geometry name: recorded geometries take the names that draw() returned one
    // by one, in order.
    std::size_t geometry = 0;
    for (const Gfx::zeVisualAttribute* attribute : record())
    {
        const auto found = _labels.find(attribute);
        const auto* attr = Attrs::zeAttr::dynamicCast(attribute);
        // Order matters: an attribute with a label keeps it even if it would also match a later
        // case.
        if (found != _labels.end())
            labels.push_back(found->second);
        else if (isPassDefault(attr))
            labels.push_back("~" + std::string(attr->getMeta()->getName()));
        else if (geometry < geometries.size() && attribute->isOfType(Attrs::zeGeometryAttr::getClassMetaSafe()))
            labels.push_back(geometries[geometry++]);
        else if (!onlyLabelled)
            labels.push_back("?" + std::string(attribute->getMeta()->getName()));
    }
    return labels;
}

std::vector<Gfx::zeVisualAttribute*> zeShaderFrameFixture::record() const
{
    std::vector<Gfx::zeVisualAttribute*> attributes;
    for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
        attributes.push_back(context->getRecordedAttribute(i));
    return attributes;
}

} // namespace Qel::Test
