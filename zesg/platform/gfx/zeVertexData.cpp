/*
 * Holds one component value for all vertices in a list whose class and element size follow from
 * the component. configure picks the class through listClassOf, creates the list in the stream's
 * memory pool and sizes it. Later resizing and isConsistent use the same element size, which comes
 * from zeVertexFormat, so streams and interleaved vertices agree on value sizes.
 */
#include <zesg/platform/gfx/zeVertexData.h>

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeVertexFormat.h>
#include <zesg/platform/math/zeVec3f.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVertexData, Core::zeDataList, Math::zeVec3fList, Core::zeUnsignedIntList, Core::zeFloatList,
                 Core::zeUnsignedCharList)
ZE_DEFINE_FIELDS(zeVertexData)
ZE_DEFINE_OBJECT(zeVertexDataList, zeVertexData)

namespace {

// Null marks a component that cannot form a stream, and configure rejects it.
Core::zeMetaObject* listClassOf(ZE_GFX_COMPONENT component)
{
    switch (component)
    {
    case ZE_GFX_COMPONENT_POSITION:
    case ZE_GFX_COMPONENT_NORMAL:
    case ZE_GFX_COMPONENT_TANGENT:
    case ZE_GFX_COMPONENT_BINORMAL: return Math::zeVec3fList::getClassMetaSafe();
    case ZE_GFX_COMPONENT_COLOR: return Core::zeUnsignedIntList::getClassMetaSafe();
    case ZE_GFX_COMPONENT_EXTRA:
    case ZE_GFX_COMPONENT_BLEND_WEIGHT: return Core::zeFloatList::getClassMetaSafe();
    case ZE_GFX_COMPONENT_BLEND_INDEX: return Core::zeUnsignedCharList::getClassMetaSafe();
    // The general list class works here because configure passes the element size, 8 bytes,
    // explicitly.
    case ZE_GFX_COMPONENT_TEXTURE_COORD: return Core::zeDataList::getClassMetaSafe();
    default: return nullptr;
    }
}

} // namespace

std::int32_t zeVertexData::getElementSize(ZE_GFX_COMPONENT component)
{
    return component == ZE_GFX_COMPONENT_INDEX ? 0 : zeVertexFormat::getValueSize(component);
}

bool zeVertexData::configure(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertexCount)
{
    Core::zeMetaObject* listClass = listClassOf(component);
    if (listClass == nullptr || index < 0 || vertexCount < 0)
        return false;
    // Built in a local and stored only once it has its full size, so a failure leaves the stream's
    // component, index and old list as they were.
    zeSmartPointer<Core::zeDataList> list;
    list.adopt(static_cast<Core::zeDataList*>(listClass->createInstance(getMemoryPool())));
    if (!list || list->resizeAndSetCount(vertexCount, getElementSize(component)) != kSuccess)
        return false;
    _component = component;
    _index = index;
    _data = list;
    return true;
}

bool zeVertexData::setVertexCount(std::int32_t vertexCount)
{
    return _data && _data->resizeAndSetCount(vertexCount, getElementSize(_component)) == kSuccess;
}

// The test for a positive size is needed because a component without vertex data has size 0, which
// a list with element size 0 would otherwise match.
bool zeVertexData::isConsistent() const
{
    return _data && getElementSize(_component) > 0 && _data->getElementSize() == getElementSize(_component);
}

} // namespace Qel::Gfx
