/*
 * Sets up the manager, the sorter and the table of labels, and turns the sorter's output into a
 * list of strings that tests can compare. Labels are keyed by the address of an attribute, so an
 * attribute has to be named before its output is read.
 */
#include "tests/sg/render/zeSorterTestSupport.h"

#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Test {

void zeSorterFixture::SetUp()
{
    // The classes are registered before anything below asks for their metadata.
    libZEAttrs_arkRegister();
    // Must precede the defaultOf() calls, which ask the manager for its default attributes.
    manager->setup(Attrs::zeAttr::getClassMetaSafe(), defaults, capabilities);
    blendOn->setEnable(true);
    name(texA, "texA");
    name(texB, "texB");
    name(blendOn, "blendOn");
    name(defaultOf<Attrs::zeTextureBindAttr>(), "~texture");
    name(defaultOf<Attrs::zeBlendStateAttr>(), "~blend");
    name(defaultOf<Attrs::zeCullFaceAttr>(), "~cull");
    name(defaultOf<Attrs::zeDepthWriteStateAttr>(), "~depthWrite");
    name(defaultOf<Attrs::zeModelViewMatrixAttr>(), "~modelView");
    name(defaultOf<Attrs::zeClearAttr>(), "~clear");
    name(sorter->_cullFaceFront, "cullFront");
    name(sorter->_cullFaceBack, "cullBack");
    name(sorter->_depthWriteDisable, "noDepthWrite");
}

Sg::zeGeometry* zeSorterFixture::makeGeometry(const std::string& label)
{
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> drawable = Attrs::zeGeometryAttr::_instantiateRef();
    geometry->addGeometryAttr(drawable);
    // The label goes on the attribute inside the geometry, because attributes are what the device
    // records.
    name(drawable, label);
    // Keeps the geometry alive for the whole test; the caller gets only a raw pointer.
    _geometries.push_back(geometry);
    return geometry.get();
}

void zeSorterFixture::draw(Sg::zeGeometry* geometry, std::initializer_list<const Attrs::zeAttr*> state,
                           const Math::zeVec3f* eye)
{
    for (const Attrs::zeAttr* attribute : state)
        manager->pushAttr(attribute);
    sorter->addGeometry(geometry, manager, eye);
    // Popped in reverse, so the attribute pushed last leaves first.
    for (auto attribute = std::rbegin(state); attribute != std::rend(state); ++attribute)
        manager->popAttr(*attribute);
}

Labels zeSorterFixture::output()
{
    // Drops what an earlier call recorded, so the labels belong to this output alone.
    device->clearRecord();
    sorter->getOutput(manager)->apply(device);
    return recorded();
}

Labels zeSorterFixture::recorded() const
{
    Labels labels;
    for (std::int32_t i = 0; i < device->getRecordCount(); ++i)
    {
        const Gfx::zeVisualAttribute* attribute = device->getRecordedAttribute(i);
        const auto label = _labels.find(attribute);
        labels.push_back(label != _labels.end() ? label->second : std::string("?") + attribute->getMeta()->getName());
    }
    return labels;
}

Labels zeSorterFixture::frame()
{
    // The labels are taken first, since the resets discard the output.
    Labels labels = output();
    sorter->reset();
    manager->reset();
    return labels;
}

} // namespace Qel::Test
