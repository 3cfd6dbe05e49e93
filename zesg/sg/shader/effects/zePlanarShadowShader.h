#pragma once

#include <zesg/platform/attrs/zeAlphaStateAttr.h>
#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>
#include <zesg/platform/attrs/zeStencilStateAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include <zesg/platform/math/zeVolume.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

class zeCommonTraversal;

/// Planar shadows: the children (the casters, drawn as themselves elsewhere in the graph) are
/// drawn once per enabled light, flattened onto the shadow plane as seen from that light, in the
/// shadow colour, with lighting, texturing, alpha test and face culling off and blending on
/// (zero factors, so the shadow is black, unless the shadow uses blending: then the colour's
/// alpha). With the stencil test on, each pixel is shadowed once however many triangles cover it
/// (the stencil buffer must be clear at the start of the frame).
///
/// The shadow plane (a, b, c, d) is a·x + b·y + c·z + d = 0 in world coordinates. A point or spot
/// light casts from its position, any other light along its direction.
class zePlanarShadowShader : public zeAttrSet
{
    ZE_OBJECT(zePlanarShadowShader, zeAttrSet)

public:
    /// Appends a light (taking a reference) and a model-view attribute for its flattening
    /// matrix; false, changing nothing, for a null light or no memory.
    bool addLight(Attrs::zeLightAttr* light);
    std::int32_t getLightCount() const { return _lights != nullptr ? _lights->getCount() : 0; }
    void setShadowPlane(const Math::zeVec4f& plane) { _shadowPlane = plane; }
    /// The plane with normal `n` through the point d·n: (n, −(n·n)·d).
    void setShadowPlane(const Math::zeVec3f& n, float d);
    const Math::zeVec4f& getShadowPlane() const { return _shadowPlane; }
    void setShadowColor(const Math::zeVec4f& color) { _shadowColor = color; }
    const Math::zeVec4f& getShadowColor() const { return _shadowColor; }
    void setShadowUseBlend(bool on) { _shadowUseBlend = on; }
    bool getShadowUseBlend() const { return _shadowUseBlend; }
    void setShadowUseStencil(bool on) { _shadowUseStencil = on; }
    bool getShadowUseStencil() const { return _shadowUseStencil; }

    /// Collects a geometry with its matrix and blend attribute for the application; nothing in
    /// the library reads them.
    virtual void appendGeometry(zeGeometry* geometry, Attrs::zeModelViewMatrixAttr* matrix, Attrs::zeAttr* blend);
    /// Writes light i's flattening matrix into model-view attribute i.
    void computeProjectionMatrices(zeCommonTraversal* traversal);
    /// Draws the shadows of the children for every light the stacks have on.
    void shade(zeCommonTraversal* traversal);

    /// The matrix that maps a point v (a row vector) to (P·L)·v − (v·P)·L: its shadow on the
    /// plane P as seen from L (a position with w = 1, a direction towards the light with w = 0).
    static Math::zeMatrix44f flatteningMatrix(const Math::zeVec4f& plane, const Math::zeVec4f& light);
    /// The homogeneous light of `light`: (position, 1) for point and spot lights, (−direction, 0)
    /// for directional ones.
    static Math::zeVec4f homogeneousLight(const Attrs::zeLightAttr* light);

    /// Empties the collected geometry, drops the saved bounds and releases the class-wide
    /// attributes (the next shade makes them again).
    void reset() override;
    void userInstantiate(bool fromFileOrCopy) override;
    void userRelease() override;
    /// Gives a file's shader one matrix attribute per light.
    void postFileRead() override;

    /// Makes the class-wide attributes (in the static pool); true when they exist.
    static bool initializeStatics();
    static void releaseStatics();
    static bool staticsInited() { return bf_blend != nullptr; }

    static inline Attrs::zeBlendFunctionAttr* bf_blend = nullptr;
    static inline Attrs::zeBlendFunctionAttr* bf_black = nullptr;
    static inline Attrs::zeBlendStateAttr* blendEnable0 = nullptr;
    static inline Attrs::zeLightingStateAttr* lightDisable0 = nullptr;
    static inline Attrs::zeTextureStateAttr* textureDisable0 = nullptr;
    static inline Attrs::zeAlphaStateAttr* alphaDisable = nullptr;
    static inline Attrs::zeStencilFunctionAttr* sf = nullptr;
    static inline Attrs::zeCullFaceAttr* cullingDisable = nullptr;

#define zePlanarShadowShader_FIELDS(FIELD)                                                              \
    FIELD(zeSmartPointer<Attrs::zeLightList>, lights, .construct().copyCodes(2, 0))                     \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttrList>, mvmList, .construct().copyCodes(2, 0))      \
    FIELD(Math::zeVec4f, shadowPlane, .def(Math::zeVec4f(0, 1, 0, 0)))                                  \
    FIELD(Math::zeVec4f, shadowColor, .def(Math::zeVec4f(0, 0, 0, 1)))                                  \
    FIELD(bool, shadowUseBlend)                                                                         \
    FIELD(bool, shadowUseStencil)                                                                       \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttrList>, mats, .construct().notPersistent())         \
    FIELD(zeSmartPointer<zeGeometryList>, geoms, .construct().notPersistent())                          \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, blendmats, .construct().notPersistent())                   \
    FIELD(zeSmartPointer<Math::zeVolume>, savedBounds, .notPersistent())                                \
    FIELD(zeSmartPointer<Math::zeVolume>, unused, .notPersistent())                                     \
    FIELD(zeSmartPointer<Attrs::zeColorAttr>, shadowColorAttr, .construct().notPersistent())            \
    FIELD(zeSmartPointer<Attrs::zeStencilStateAttr>, stencilState, .construct().notPersistent())
    ZE_FIELDS(zePlanarShadowShader)

private:
    void pushOverrides(zeCommonTraversal* traversal) const;
    void popOverrides(zeCommonTraversal* traversal) const;

    static inline std::int32_t liveInstances = 0;
};

} // namespace Qel::Sg
