#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/gl/zeGLBufferCache.h>
#include <zesg/platform/gl/zeGLLights.h>
#include <zesg/platform/gl/zeGLPrograms.h>
#include <zesg/platform/gl/zeGLShading.h>
#include <zesg/platform/gl/zeGLSkinning.h>
#include <zesg/platform/gl/zeGLTextureUnits.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Qel::Gfx {

/// Draws geometry attributes. Their arrays come from buffer objects (zeGLBufferCache); OpenGL's
/// vertex arrays point at the components the vertices hold, each texture coordinate unit at the
/// vertex coordinate set its stage reads; the primitives are drawn from the first index on, lists
/// in one call, strips and fans one call per length, with 16- or 32-bit indices or without.
/// Geometry without positions, or whose primitives would read outside its arrays, is not drawn.
/// Skinned geometry goes through zeGLSkinning. Every call needs the OpenGL context current.
class zeGLGeometryRenderer
{
public:
    /// What could not be drawn as asked, reported once by the owner.
    enum Shortfall : unsigned
    {
        kNone = 0,
        /// Skinned geometry drawn unskinned: there is no blending program.
        kNoSkinningProgram = 1,
        /// Vertices with more than four influences: the first four were used.
        kTooManyInfluences = 2,
        /// Skinned geometry with generated texture coordinates: the program does not generate.
        kSkinnedTexGen = 4,
        /// Geometry not drawn: its primitives would read outside its arrays.
        kOutsideArrays = 8
    };

    zeGLGeometryRenderer(zeGLBufferCache& buffers, const zeGLTextureUnits& textures, const zeGLShading& shading,
                         zeGLSkinning& skinning, const zeGLLights& lights, zeGLPrograms& programs);

    /// Each returns false when nothing was drawn.
    bool draw(Attrs::zeGeometryAttr& geometry);
    bool draw(Attrs::zeGeometryAttr2& geometry);
    /// Draws the streams of `geometry` with its morph targets blended in (kept per attribute, so
    /// blending again allocates nothing).
    bool draw(Attrs::zeMorphedGeometryAttr& geometry);
    /// The shortfalls met since the last call (Shortfall bits).
    unsigned takeShortfalls();

    /// Forgets the blended vertices of morphed geometry only this object holds.
    void sweep();
    void clear() { _morphs.clear(); }

private:
    /// Where a component lies: in which buffer, from which byte, how far apart.
    struct Component
    {
        std::uint32_t buffer = 0;
        std::size_t offset = 0;
        std::int32_t stride = 0;
        bool present = false;
    };
    /// The indices a draw reads.
    struct Indices
    {
        bool indexed = false;
        std::uint32_t type = 0;
        std::int32_t size = 0;
        std::int64_t count = 0;
        std::int64_t maxIndex = -1;
    };
    struct Morph
    {
        zeSmartPointer<Attrs::zeMorphedGeometryAttr> geometry;
        zeSmartPointer<zeVertexArray2> blended;
    };

    template <class Locate>
    bool drawWith(Attrs::zePrimitiveAttr& primitives, zeVertexFormat format, std::int32_t vertexCount, Locate locate);
    Indices bindIndices(Attrs::zePrimitiveAttr& primitives);
    static bool fits(const Attrs::zePrimitiveAttr& primitives, std::int32_t vertexCount, const Indices& indices);
    template <class Locate>
    void enableArrays(Locate locate, zeVertexFormat format, bool skinned);
    static void enableNormals(const Component& normals);
    static void enableColors(const Component& colors);
    template <class Locate>
    void enableTextureCoords(Locate locate);
    template <class Locate>
    static void enableBlendData(Locate locate, zeVertexFormat format);
    void disableArrays(bool skinned) const;
    static void drawPrimitives(const Attrs::zePrimitiveAttr& primitives, const Indices& indices);
    bool beginSkinning(zeVertexFormat format, bool hasColors);

    static Component inStreams(const zeGLStreams& streams, ZE_GFX_COMPONENT component, std::int32_t index);

    zeGLBufferCache& _buffers;
    const zeGLTextureUnits& _textures;
    const zeGLShading& _shading;
    zeGLSkinning& _skinning;
    zeGLPrograms& _programs;
    const zeGLLights& _lights;
    std::unordered_map<const Attrs::zeMorphedGeometryAttr*, Morph> _morphs;
    unsigned _shortfalls = kNone;
};

} // namespace Qel::Gfx
