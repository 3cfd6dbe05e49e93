/*
 * Keeps a geometry node's draw mode in step with its flags and records its attributes into a
 * render list on request. Setting flags or finishing a file read runs chooseRenderListMode and
 * stores the result in the geometry set. createRenderList obtains a handle from the context,
 * applies the attributes while recording, and gives the handle to the set only once the list is
 * complete. Triangle counts, usage changes and vertex transforms depend on each attribute's type.
 * At registration, arkRegisterUser adjusts the class's fields and fills the static field pointers.
 */
#include <zesg/sg/nodes/zeGeometry.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/core/zeInternalStringPool.h>
#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeGeometry, Attrs::zeRenderListAttr, Attrs::zeGeometrySetAttr)
ZE_DEFINE_FIELDS(zeGeometry)
ZE_DEFINE_OBJECT(zeGeometryList, zeGeometry)

namespace {

bool isSkinned(const Attrs::zeAttr* attribute)
{
    if (const Attrs::zeGeometryAttr* geometry = Attrs::zeGeometryAttr::dynamicCast(attribute))
        return geometry->getVertexFormat().getBlendWeightCount() != 0;
    // The match is exact, so an attribute of a class derived from zeGeometryAttr2 counts as
    // unskinned, as does an empty entry.
    if (attribute == nullptr || !attribute->isOfExactType(Attrs::zeGeometryAttr2::getClassMetaSafe()))
        return false;
    const Attrs::zeGeometryAttr2* geometry = static_cast<const Attrs::zeGeometryAttr2*>(attribute);
    return geometry->findVertexData(Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 0) != nullptr;
}

std::uint32_t trianglesOf(const Attrs::zeAttr* attribute)
{
    const Attrs::zeGeometryAttr* geometry = Attrs::zeGeometryAttr::dynamicCast(attribute);
    if (geometry == nullptr)
        return 1;
    const std::uint32_t primitives = geometry->getPrimitiveCount();
    switch (geometry->getPrimitiveType())
    {
    case Gfx::ZE_GFX_DRAW_TRIANGLES:
        return primitives;
    case Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS: {
        // Each strip of n vertices (or indices) draws n - 2 triangles; inconsistent strips count none.
        const std::uint64_t elements = geometry->getElementCount();
        // Two strips with 10 elements in total give 10 - 4 = 6 triangles. With only 3 elements the
        // test 3 > 4 fails and gives 0, where the unsigned subtraction would wrap. The 2ull factor
        // keeps the product in 64 bits.
        return elements > 2ull * primitives ? static_cast<std::uint32_t>(elements - 2ull * primitives) : 0;
    }
    default:
        return 0;
    }
}

template <class Array>
void changeUsage(Array* vertices, std::uint32_t flags, bool on)
{
    // Only the given bits change: adding 2 to usage 5 gives 7, and removing 2 from 7 gives 5
    // again.
    if (vertices != nullptr)
        vertices->setUsageFlags(on ? vertices->getUsageFlags() | flags : vertices->getUsageFlags() & ~flags);
}

void changeUsageOf(Attrs::zeAttr* attribute, std::uint32_t flags, bool on)
{
    if (Attrs::zeGeometryAttr* geometry = Attrs::zeGeometryAttr::dynamicCast(attribute))
        changeUsage(geometry->getVertexArray(), flags, on);
    else if (Attrs::zeGeometryAttr2* streams = Attrs::zeGeometryAttr2::dynamicCast(attribute))
        changeUsage(streams->getVertexArray(), flags, on);
    else if (Attrs::zePatchAttr* patch = Attrs::zePatchAttr::dynamicCast(attribute))
        changeUsage(patch->getVertexArray(), flags, on);
}

// Works on a copy of the trigger field, so the field object found at that index keeps its own
// default. The copy takes over the same index, and k_trigger is set only if the class accepted it.
void changeTriggerDefault(Core::zeMetaObject* meta)
{
    const std::int32_t index = meta->getMetaFieldIndex("_trigger");
    zeSmartPointer<Core::zeObject> copy = meta->getIndexedMetaField(index)->createCopyRef(Core::kZECopyShallow);
    auto* trigger = static_cast<Core::zeBoolMetaField*>(copy.get());
    trigger->setDefault(true);
    if (meta->validateAndSetMetaField(index, trigger) == kSuccess)
        zeGeometry::k_trigger = trigger;
}

void appendGeoSetField(Core::zeMetaObject* meta)
{
    auto* field = Core::zeObjectRefMetaField::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolMetaData));
    field->bind(Core::zeInternalStringPool::getDefault()->setString("_geoSet"),
                [](Core::zeObject* owner) -> void* { return &static_cast<zeGeometry*>(owner)->_geoSet; }, -1);
    Core::zeFieldTraits<zeSmartPointer<Attrs::zeGeometrySetAttr>>::configure(field);
    field->setConstruct(true);
    // The set is left out of saved files, which is why postFileRead has to derive its mode again.
    field->setPersistent(false);
    if (meta->appendRunTimeFieldAndValidate(field) == kSuccess)
        zeGeometry::k_geoSet = field;
    // Gives up the reference held here since the field was instantiated. k_geoSet is a plain
    // pointer and keeps nothing alive, hence forgetFields.
    field->decrementRefCount();
}

void forgetFields()
{
    zeGeometry::k_trigger = nullptr;
    zeGeometry::k_geoSet = nullptr;
}

} // namespace

void zeGeometry::arkRegisterUser()
{
    changeTriggerDefault(_Meta);
    appendGeoSetField(_Meta);
    // Unregistering drops the class's fields; the statics must not outlive them.
    _Meta->registerClassDestructor(&forgetFields);
}

std::uint32_t zeGeometry::getTotalTriangles() const
{
    std::uint32_t triangles = 0;
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        if (const Attrs::zeAttr* attribute = getAttr(i))
            triangles += trianglesOf(attribute);
    return triangles;
}

bool zeGeometry::hasSkinnedAttr() const
{
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        if (isSkinned(getAttr(i)))
            return true;
    return false;
}

bool zeGeometry::createRenderList(Gfx::zeVisualContext* context)
{
    // This test comes first, so a node that already has a list succeeds whatever context is
    // passed, even null.
    if (getRenderListHandle() != -1)
        return true;
    if (_geoSet == nullptr || context == nullptr || hasSkinnedAttr())
        return false;
    const std::int32_t handle = context->createRenderList();
    if (handle < 0)
        return false;
    if (!recordRenderList(context, handle))
    {
        context->deleteRenderList(handle);
        return false;
    }
    // Reached only after a complete recording, so a failed attempt leaves the set's context and
    // handle as they were and a later call can try again.
    _geoSet->setVisualContext(context);
    _geoSet->setRenderListHandle(handle);
    return true;
}

// A context that refuses to start recording would draw the attributes instead: they are applied
// only once recording has begun.
bool zeGeometry::recordRenderList(Gfx::zeVisualContext* context, std::int32_t handle) const
{
    if (!context->beginRenderList(handle))
        return false;
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        if (Attrs::zeAttr* attribute = getAttr(i))
            attribute->apply(context);
    return context->endRenderList();
}

void zeGeometry::deleteRenderList(Gfx::zeVisualContext* context)
{
    if (context != nullptr && getRenderListHandle() != -1)
        context->deleteRenderList(getRenderListHandle());
}

void zeGeometry::updateUsageFlags(std::uint32_t flags, bool on)
{
    // Empty entries need no test here, because changeUsageOf ignores whatever matches none of its
    // three types.
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        changeUsageOf(getAttr(i), flags, on);
}

Attrs::zeGeometrySetAttr::RENDER_LIST_MODE zeGeometry::chooseRenderListMode() const
{
    // Skinned vertices change every frame: a recording of them would be stale at once.
    if (hasSkinnedAttr())
        return Attrs::zeGeometrySetAttr::kDrawAttributes;
    // Tested before USE_RENDER_LIST, so this flag wins when both are set.
    if ((getFlags() & USE_RENDER_LIST_DELETE_ORIGINAL) != 0)
        return Attrs::zeGeometrySetAttr::kDrawRenderListOnly;
    if ((getFlags() & USE_RENDER_LIST) != 0)
        return Attrs::zeGeometrySetAttr::kDrawRenderList;
    return Attrs::zeGeometrySetAttr::kDrawAttributes;
}

// The mode is a stored result, not computed at draw time. It is refreshed when flags are set and
// after a file read, and skipped while the node has no geometry set.
void zeGeometry::updateRenderListMode()
{
    if (_geoSet != nullptr)
        _geoSet->setRenderListMode(chooseRenderListMode());
}

void zeGeometry::setFlags(std::int32_t flags)
{
    // The base call must come first, since chooseRenderListMode reads the new flags back through
    // getFlags.
    zeAttrSet::setFlags(flags);
    updateRenderListMode();
}

void zeGeometry::setFlags(std::int32_t bits, bool on)
{
    zeAttrSet::setFlags(bits, on);
    updateRenderListMode();
}

void zeGeometry::transform(const Math::zeMatrix44f& m)
{
    for (std::int32_t i = 0; i < getAttrCount(); ++i)
        if (Attrs::zeGeometryAttr* geometry = Attrs::zeGeometryAttr::dynamicCast(getAttr(i)))
            if (geometry->getVertexFormat().getBlendWeightCount() == 0)
                geometry->transform(m);
}

void zeGeometry::reset()
{
    zeAttrSet::reset();
    if (_geoSet != nullptr)
        _geoSet->reset();
}

void zeGeometry::postFileRead()
{
    // The base class finishes its own work before the mode is chosen from the node's flags and
    // attributes.
    zeAttrSet::postFileRead();
    updateRenderListMode();
}

} // namespace Qel::Sg
