#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeVertexArray.h>

namespace Qel::Attrs {

/// Curved surface patches the device tessellates: Bézier patches of a degree, rectangular
/// ((degree + 1)² control points each) or triangular ((degree + 1)(degree + 2) / 2), whose
/// control points follow each other in a vertex array, each patch cut into `segments` steps
/// per side.
///
/// Patches read from a scene file are checked in postFileRead: the vertex array is made
/// consistent, the degree and segments are brought into 1..15 and 1..64, and the patch count is
/// cut to the patches the control points hold.
class zePatchAttr : public zeAttr
{
    ZE_OBJECT(zePatchAttr, zeAttr)

public:
    ZE_ENUM(PATCH_TYPE, kRectangle = 0, kTriangle = 1)
    static constexpr std::int32_t kMaxDegree = 15;
    static constexpr std::int32_t kMaxSegments = 64;

    Gfx::zeVertexArray* getVertexArray() const { return _vertexArray.get(); }
    /// Takes a reference on `controlPoints`.
    void setVertexArray(Gfx::zeVertexArray* controlPoints) { _vertexArray = controlPoints; }
    std::int32_t getVertexCount() const { return _vertexArray ? _vertexArray->getVertexCount() : 0; }

    /// Sets type, degree and count; false for an unknown type, a degree outside 1..15, a
    /// negative count or more patches than the control points hold.
    bool configurePatches(PATCH_TYPE type, std::int32_t degree, std::int32_t count);
    PATCH_TYPE getPatchType() const { return _patchType; }
    std::int32_t getDegree() const { return _degree; }
    std::int32_t getPatchCount() const { return _patchCount; }
    std::int32_t getSegments() const { return _segments; }
    /// Clamped to 1..64.
    void setSegments(std::int32_t segments);
    /// The control points of one patch of (type, degree); 0 for an unknown type.
    static std::int32_t getControlPointsPerPatch(PATCH_TYPE type, std::int32_t degree);

    void postFileRead() override;

#define zePatchAttr_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<Gfx::zeVertexArray>, vertexArray)                                              \
    FIELD(PATCH_TYPE, patchType, .def(kRectangle))                                                      \
    FIELD(std::int32_t, degree, .def(3))                                                                \
    FIELD(std::int32_t, patchCount)                                                                     \
    FIELD(std::int32_t, segments, .def(8))
    ZE_FIELDS(zePatchAttr)
};

} // namespace Qel::Attrs
