/*
 * Turns geometry attributes into OpenGL vertex array calls. Each draw() overload gets its buffers
 * and wraps them in a lookup from component to buffer, offset and stride; drawWith() then takes
 * the same path for all of them. It binds the indices, refuses draws that would read outside the
 * arrays, starts shading and then a vertex program or skinning, enables the arrays, draws, and
 * undoes the setup. Shortfalls met on the way gather as bits in _shortfalls until takeShortfalls()
 * collects them.
 */
#include <zesg/platform/gl/zeGLGeometryRenderer.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

using Attrs::zePrimitiveAttr;

GLenum modeOf(ZE_GFX_DRAW type)
{
    switch (type)
    {
    case ZE_GFX_DRAW_POINTS: return GL_POINTS;
    case ZE_GFX_DRAW_LINES: return GL_LINES;
    case ZE_GFX_DRAW_LINE_STRIPS: return GL_LINE_STRIP;
    case ZE_GFX_DRAW_TRIANGLE_STRIPS: return GL_TRIANGLE_STRIP;
    case ZE_GFX_DRAW_TRIANGLE_FANS: return GL_TRIANGLE_FAN;
    case ZE_GFX_DRAW_TRIANGLES: break;
    }
    return GL_TRIANGLES;
}

/// A byte offset into the bound buffer, as the pointer arguments of OpenGL take it.
const void* at(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

} // namespace

zeGLGeometryRenderer::zeGLGeometryRenderer(zeGLBufferCache& buffers, const zeGLTextureUnits& textures,
                                           const zeGLShading& shading, zeGLSkinning& skinning,
                                           const zeGLLights& lights, zeGLPrograms& programs)
    : _buffers(buffers), _textures(textures), _shading(shading), _skinning(skinning), _programs(programs),
      _lights(lights)
{
}

bool zeGLGeometryRenderer::draw(Attrs::zeGeometryAttr& geometry)
{
    zeVertexArray* vertices = geometry.getVertexArray();
    if (vertices == nullptr)
        return false;
    const zeVertexFormat format = vertices->getFormat();
    const std::uint32_t buffer = _buffers.bindVertices(*vertices);
    const std::int32_t stride = vertices->getVertexSize();
    return drawWith(geometry, format, vertices->getVertexCount(), [&](ZE_GFX_COMPONENT component, std::int32_t index) {
        // A negative offset means that the format lacks the component, which is passed on as a
        // Component whose present is false. All components share one buffer and one stride here
        // and differ only in offset.
        const std::int32_t offset = format.getOffset(component, index);
        return offset < 0 ? Component{} : Component{buffer, static_cast<std::size_t>(offset), stride, true};
    });
}

// A stream that is not found gives an empty Component, which lets the callers fall back to
// constants or, for morphs, to the other set of streams.
zeGLGeometryRenderer::Component zeGLGeometryRenderer::inStreams(const zeGLStreams& streams,
                                                                ZE_GFX_COMPONENT component, std::int32_t index)
{
    const zeGLStream* stream = streams.find(component, index);
    return stream == nullptr ? Component{} : Component{streams.buffer, stream->offset, stream->stride, true};
}

bool zeGLGeometryRenderer::draw(Attrs::zeGeometryAttr2& geometry)
{
    zeVertexArray2* vertices = geometry.getVertexArray();
    if (vertices == nullptr)
        return false;
    const zeGLStreams& streams = _buffers.bindStreams(*vertices);
    return drawWith(geometry, vertices->getFormat(), vertices->getVertexCount(),
                    [&](ZE_GFX_COMPONENT component, std::int32_t index) {
                        return inStreams(streams, component, index);
                    });
}

bool zeGLGeometryRenderer::draw(Attrs::zeMorphedGeometryAttr& geometry)
{
    zeVertexArray2* vertices = geometry.getVertexArray();
    if (vertices == nullptr)
        return false;
    // The entry is keyed by address and also holds a reference to the geometry, so the address
    // cannot pass to another attribute while the entry exists. The first draw makes the blended
    // array; later draws hand the same one to blend().
    Morph& morph = _morphs[&geometry];
    if (!morph.geometry)
    {
        morph.geometry = &geometry;
        morph.blended = zeVertexArray2::_instantiateRef();
    }
    if (!geometry.blend(morph.blended))
        return false;
    // Blended streams replace the attribute's own; the others are read from its array.
    const zeGLStreams& own = _buffers.bindStreams(*vertices);
    const zeGLStreams& blended = _buffers.bindStreams(*morph.blended);
    return drawWith(geometry, vertices->getFormat(), vertices->getVertexCount(),
                    [&](ZE_GFX_COMPONENT component, std::int32_t index) {
                        const Component morphed = inStreams(blended, component, index);
                        return morphed.present ? morphed : inStreams(own, component, index);
                    });
}

template <class Locate>
bool zeGLGeometryRenderer::drawWith(zePrimitiveAttr& primitives, zeVertexFormat format, std::int32_t vertexCount,
                                    Locate locate)
{
    const Indices indices = bindIndices(primitives);
    // Having no primitives or no positions sets no shortfall bit, unlike the check that follows.
    if (primitives.getPrimitiveCount() == 0 || !locate(ZE_GFX_COMPONENT_POSITION, 0).present)
        return false;
    if (!fits(primitives, vertexCount, indices))
    {
        _shortfalls |= kOutsideArrays;
        return false;
    }
    const bool hasColors = locate(ZE_GFX_COMPONENT_COLOR, 0).present;
    _shading.beginVertices(hasColors);
    // A bound vertex shader does its own blending.
    const bool programmed = _programs.begin();
    // beginSkinning() is reached only when no program has begun and the skinning applies to this
    // format. If it fails, skinned is false and the same geometry is drawn with its vertices
    // unblended.
    const bool skinned = !programmed && _skinning.appliesTo(format) && beginSkinning(format, hasColors);
    enableArrays(locate, format, skinned);
    drawPrimitives(primitives, indices);
    disableArrays(skinned);
    if (skinned)
        _skinning.end();
    if (programmed)
        _programs.end();
    _shading.endVertices(hasColors);
    return true;
}

// Starts the blending program with the lighting and material state of this draw. Only a failed
// begin() returns false; too many influences or generated texture coordinates set a bit, and the
// draw still goes ahead skinned.
bool zeGLGeometryRenderer::beginSkinning(zeVertexFormat format, bool hasColors)
{
    if (!_skinning.begin(format, _shading.isLighting(), _shading.colorsAreMaterial(hasColors), _lights))
    {
        _shortfalls |= kNoSkinningProgram;
        return false;
    }
    if (std::max(format.getBlendWeightCount(), format.getBlendIndexCount()) > zeGLSkinning::kMaxInfluences)
        _shortfalls |= kTooManyInfluences;
    if (_textures.isGenerating())
        _shortfalls |= kSkinnedTexGen;
    return true;
}

zeGLGeometryRenderer::Indices zeGLGeometryRenderer::bindIndices(zePrimitiveAttr& primitives)
{
    zeIndexArray* array = primitives.getIndexArray();
    if (array == nullptr)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return {};
    }
    Indices indices;
    indices.indexed = true;
    indices.maxIndex = _buffers.bindIndices(*array);
    indices.type = array->getWidth() == ZE_GFX_INDEX_32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    indices.size = array->getIndexSize();
    indices.count = array->getIndexCount();
    return indices;
}

// Decides from counts alone whether the draw stays inside its arrays. With 24 vertices the highest
// index allowed is 23. Strip types need a length for each primitive, other types a non-zero number
// of vertices per primitive. The range is then measured in indices if there are any, otherwise in
// vertices.
bool zeGLGeometryRenderer::fits(const zePrimitiveAttr& primitives, std::int32_t vertexCount, const Indices& indices)
{
    const std::uint32_t count = primitives.getPrimitiveCount();
    const ZE_GFX_DRAW type = primitives.getPrimitiveType();
    if (vertexCount <= 0 || (indices.indexed && indices.maxIndex >= vertexCount))
        return false;
    if (zePrimitiveAttr::isStripType(type))
    {
        const zePrimLengthArray* lengths = primitives.getPrimitiveLengths();
        if (lengths == nullptr || static_cast<std::uint32_t>(lengths->getCount()) < count)
            return false;
    }
    else if (zePrimitiveAttr::getVerticesPerPrimitive(type) == 0)
        return false;
    const std::uint64_t available = indices.indexed ? static_cast<std::uint64_t>(indices.count)
                                                    : static_cast<std::uint64_t>(vertexCount);
    const std::uint64_t first = primitives.getFirstIndex();
    // first is checked before the subtraction, which would otherwise wrap round in unsigned
    // arithmetic. With 36 indices, first 30 and 9 elements, only 6 remain and the draw is refused.
    return first <= available && primitives.getElementCount() <= available - first;
}

template <class Locate>
void zeGLGeometryRenderer::enableArrays(Locate locate, zeVertexFormat format, bool skinned)
{
    const Component position = locate(ZE_GFX_COMPONENT_POSITION, 0);
    // Pointer calls take their buffer from the GL_ARRAY_BUFFER binding at the time of the call, so
    // each component binds its own buffer first. Morphed geometry can mix components from two sets
    // of streams.
    glBindBuffer(GL_ARRAY_BUFFER, position.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, position.stride, at(position.offset));
    enableNormals(locate(ZE_GFX_COMPONENT_NORMAL, 0));
    enableColors(locate(ZE_GFX_COMPONENT_COLOR, 0));
    enableTextureCoords(locate);
    if (skinned)
        enableBlendData(locate, format);
}

void zeGLGeometryRenderer::enableNormals(const Component& normals)
{
    if (!normals.present)
    {
        // Vertices without normals face the eye.
        glNormal3f(0, 0, 1);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, normals.buffer);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, normals.stride, at(normals.offset));
}

void zeGLGeometryRenderer::enableColors(const Component& colors)
{
    // The current colour is left alone here; drawWith() has already told the shading that the
    // vertices bring none.
    if (!colors.present)
        return;
    // Packed 0xAARRGGBB words lie in memory as blue, green, red, alpha.
    glBindBuffer(GL_ARRAY_BUFFER, colors.buffer);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, colors.stride, at(colors.offset));
}

template <class Locate>
void zeGLGeometryRenderer::enableTextureCoords(Locate locate)
{
    for (std::int32_t unit = 0; unit < _textures.getCoordUnitCount(); ++unit)
    {
        const std::int32_t set = _textures.getVertexCoordSet(unit);
        const Component coords = set >= 0 ? locate(ZE_GFX_COMPONENT_TEXTURE_COORD, set) : Component{};
        if (!coords.present)
        {
            // A unit without a coordinate set, or whose set the vertices lack, gets the constant
            // (0, 0, 0, 1), so that no coordinate from an earlier draw carries over.
            glMultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(unit), 0, 0, 0, 1);
            continue;
        }
        // The client active unit decides which unit's array the enable and pointer calls below
        // change.
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindBuffer(GL_ARRAY_BUFFER, coords.buffer);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, coords.stride, at(coords.offset));
    }
}

template <class Locate>
void zeGLGeometryRenderer::enableBlendData(Locate locate, zeVertexFormat format)
{
    const Component weights = locate(ZE_GFX_COMPONENT_BLEND_WEIGHT, 0);
    const Component indices = locate(ZE_GFX_COMPONENT_BLEND_INDEX, 0);
    // Counts are cut to the influence limit while the stride stays whole: with a limit of four,
    // six weights per vertex are read as the first four and the other two are skipped.
    const auto size = [](std::int32_t count) { return std::min(count, zeGLSkinning::kMaxInfluences); };
    // This constant supplies the weights when no weight array is enabled.
    glVertexAttrib4f(zeGLSkinning::kWeightLocation, 0, 0, 0, 0);
    if (weights.present)
    {
        glBindBuffer(GL_ARRAY_BUFFER, weights.buffer);
        glEnableVertexAttribArray(zeGLSkinning::kWeightLocation);
        glVertexAttribPointer(zeGLSkinning::kWeightLocation, size(format.getBlendWeightCount()), GL_FLOAT, GL_FALSE,
                              weights.stride, at(weights.offset));
    }
    if (indices.present)
    {
        glBindBuffer(GL_ARRAY_BUFFER, indices.buffer);
        glEnableVertexAttribArray(zeGLSkinning::kIndexLocation);
        // The bytes are not normalised, so index 7 reaches the program as 7.0 rather than 7/255.
        glVertexAttribPointer(zeGLSkinning::kIndexLocation, size(format.getBlendIndexCount()), GL_UNSIGNED_BYTE,
                              GL_FALSE, indices.stride, at(indices.offset));
    }
}

// Switches arrays off whether or not this draw enabled them, so nothing has to track which were
// used. An array left on would be read by the next draw through a stale pointer.
void zeGLGeometryRenderer::disableArrays(bool skinned) const
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (std::int32_t unit = 0; unit < _textures.getCoordUnitCount(); ++unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (!skinned)
        return;
    glDisableVertexAttribArray(zeGLSkinning::kWeightLocation);
    glDisableVertexAttribArray(zeGLSkinning::kIndexLocation);
}

void zeGLGeometryRenderer::drawPrimitives(const zePrimitiveAttr& primitives, const Indices& indices)
{
    const GLenum mode = modeOf(primitives.getPrimitiveType());
    // first counts elements, but glDrawElements takes a byte offset: index 12 at 2 bytes each
    // starts at byte 24.
    const auto drawRange = [&](std::uint64_t first, std::uint64_t count) {
        if (indices.indexed)
            glDrawElements(mode, static_cast<GLsizei>(count), indices.type,
                           at(static_cast<std::size_t>(first) * static_cast<std::size_t>(indices.size)));
        else
            glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    };
    std::uint64_t first = primitives.getFirstIndex();
    if (!zePrimitiveAttr::isStripType(primitives.getPrimitiveType()))
    {
        drawRange(first, primitives.getElementCount());
        return;
    }
    // Strips and fans lie one after another: from first 10 with lengths 5 and 4, the calls read
    // elements 10 to 14 and then 15 to 18.
    for (std::uint32_t primitive = 0; primitive < primitives.getPrimitiveCount(); ++primitive)
    {
        const std::uint32_t length = primitives.getPrimitiveLength(static_cast<std::int32_t>(primitive));
        drawRange(first, length);
        first += length;
    }
}

unsigned zeGLGeometryRenderer::takeShortfalls()
{
    const unsigned shortfalls = _shortfalls;
    _shortfalls = kNone;
    return shortfalls;
}

void zeGLGeometryRenderer::sweep()
{
    // A count of one means that only the map's own pointer is left, so the entry goes together
    // with its blended array.
    std::erase_if(_morphs, [](const auto& entry) { return entry.second.geometry->getRefCount() <= 1; });
}

} // namespace Qel::Gfx
