#pragma once

#include <zesg/platform/core/zeDataList.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// One stream of vertex data: value `index` of `component` (texture coordinate set 2, blend
/// weight 0...) for every vertex, one list element per vertex. The list class follows the
/// component: positions, normals, tangents and binormals are Math::zeVec3fList, colours
/// zeUnsignedIntList (0xAARRGGBB), blend weights and extra values zeFloatList, blend indices
/// zeUnsignedCharList, texture coordinates a zeDataList of two floats per element.
class zeVertexData : public Core::zeObject
{
    ZE_OBJECT(zeVertexData, Core::zeObject)

public:
    /// Makes the stream hold value `index` of `component` for `vertexCount` vertices (zeroed),
    /// in a new list of the component's class; false for a component without vertex data, a
    /// negative index or count, or no memory.
    bool configure(ZE_GFX_COMPONENT component, std::int32_t index, std::int32_t vertexCount);
    ZE_GFX_COMPONENT getComponent() const { return _component; }
    std::int32_t getIndex() const { return _index; }
    /// The list of values (null before configure).
    Core::zeDataList* getData() const { return _data.get(); }
    /// The number of vertices the stream holds.
    std::int32_t getVertexCount() const { return _data ? _data->getCount() : 0; }
    /// Changes the number of vertices, keeping the values that remain.
    bool setVertexCount(std::int32_t vertexCount);
    /// True when the list has the element size of the component.
    bool isConsistent() const;

    /// The element size of `component` (0 for a component without vertex data).
    static std::int32_t getElementSize(ZE_GFX_COMPONENT component);

#define zeVertexData_FIELDS(FIELD)                                                                      \
    FIELD(ZE_GFX_COMPONENT, component, .def(ZE_GFX_COMPONENT_POSITION))                                 \
    FIELD(std::int32_t, index)                                                                          \
    FIELD(zeSmartPointer<Core::zeDataList>, data)
    ZE_FIELDS(zeVertexData)
};

/// The streams of a zeVertexArray2.
class zeVertexDataList : public Core::zeTObjectList<zeVertexData, Core::zeObjectList>
{
    ZE_OBJECT(zeVertexDataList, Core::zeObjectList)
};

} // namespace Qel::Gfx
