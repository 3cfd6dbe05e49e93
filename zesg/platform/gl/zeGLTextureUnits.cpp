/*
 * Records what each texture stage and coordinate unit should do and brings OpenGL in line when
 * part of that changes. Setters check the index, store the value and call refresh methods that
 * work from the whole record, so attributes may arrive in any order; setFunction alone writes
 * straight through. Stages carry texture, enabling and filtering, coordinate units carry
 * generation and matrices, and the two have separate ranges. open must run first, with the context
 * current, and close deletes the samplers.
 */
#include <zesg/platform/gl/zeGLTextureUnits.h>

#include <zesg/platform/gl/zeGLApi.h>
#include <zesg/platform/gl/zeGLTextureCombiner.h>

namespace Qel::Gfx {

namespace {

using Attrs::zeMipMapAttr;
using Attrs::zeTextureAttr;

// OpenGL has a single value for both choices: linear filtering between texels with the nearest mip
// level is GL_LINEAR_MIPMAP_NEAREST.
GLint minificationOf(zeTextureAttr::TEXTURE_FILTER filter, zeMipMapAttr::MIPMAP_FILTER mip)
{
    const bool linear = filter == zeTextureAttr::kLinear;
    switch (mip)
    {
    case zeMipMapAttr::kMipMapNearest: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case zeMipMapAttr::kMipMapLinear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    case zeMipMapAttr::kMipMapNone: break;
    }
    return linear ? GL_LINEAR : GL_NEAREST;
}

GLint wrapOf(zeTextureAttr::TEXTURE_WRAP wrap)
{
    switch (wrap)
    {
    case zeTextureAttr::kClamp: return GL_CLAMP_TO_EDGE;
    case zeTextureAttr::kMirror: return GL_MIRRORED_REPEAT;
    case zeTextureAttr::kRepeat: break;
    }
    return GL_REPEAT;
}

/// The texture matrix as the stage reads it: without projection the last coordinate is 1, with
/// projection over n < 4 coordinates the n-th one divides.
Math::zeMatrix44f readingMatrix(const Math::zeMatrix44f& matrix, std::uint16_t count, bool projected)
{
    Math::zeMatrix44f reading = matrix;
    for (int row = 0; row < 4; ++row)
    {
        // The fourth entry of a row is what that input coordinate adds to q. Projected over 3
        // coordinates, the third column is copied here, so a result of (2, 4, 2) gets q = 2 and is
        // sampled at (1, 2). With a count of 0 or 4 the matrix's own fourth column divides.
        float& q = reading.m[row * 4 + 3];
        if (!projected)
            q = row == 3 ? 1.0f : 0.0f;
        else if (count >= 1 && count < 4)
            q = matrix.m[row * 4 + count - 1];
    }
    return reading;
}

// Binding, enabling, environment, generation and texture matrix calls act on the active unit and
// need this first; sampler calls name their object and do not.
void activate(std::int32_t unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

constexpr GLenum kCoordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kGenerations[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

/// Generates the first `count` coordinates with `mode`, the others not at all.
void generate(GLint mode, int count)
{
    for (int i = 0; i < 4; ++i)
    {
        // An earlier source may have generated more: going from eye positions (4) to a sphere map
        // (2) has to switch r and q off.
        if (i >= count)
        {
            glDisable(kGenerations[i]);
            continue;
        }
        glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, mode);
        glEnable(kGenerations[i]);
    }
}

/// Eye-linear generation that yields the eye-space position: the planes are given under an
/// identity model-view matrix, since OpenGL transforms them by the one current.
void generateEyePosition()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (int i = 0; i < 4; ++i)
    {
        // Plane i picks out coordinate i, so the four planes together form an identity.
        GLfloat plane[4] = {0, 0, 0, 0};
        plane[i] = 1;
        glTexGenfv(kCoordinates[i], GL_EYE_PLANE, plane);
    }
    glPopMatrix();
    generate(GL_EYE_LINEAR, 4);
}

} // namespace

// Meant for new or closed units: assign overwrites the old records, and sampler names still in
// them would be lost.
void zeGLTextureUnits::open(std::int32_t stageCount, std::int32_t coordUnitCount)
{
    _stages.assign(static_cast<std::size_t>(stageCount), Stage{});
    _coordUnits.assign(static_cast<std::size_t>(coordUnitCount), CoordUnit{});
    for (std::int32_t stage = 0; stage < stageCount; ++stage)
    {
        Stage& state = _stages[static_cast<std::size_t>(stage)];
        glGenSamplers(1, &state.sampler);
        // The sampler stays bound to its unit and overrides the texture's own filter and wrap
        // settings, so one texture can be filtered differently on two stages.
        glBindSampler(static_cast<GLuint>(stage), state.sampler);
        // Set once here, since refreshSampler handles only s and t.
        glSamplerParameteri(state.sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
}

void zeGLTextureUnits::close()
{
    for (Stage& stage : _stages)
        glDeleteSamplers(1, &stage.sampler);
    _stages.clear();
    _coordUnits.clear();
}

void zeGLTextureUnits::attach(std::int32_t stage, zeGLTexture texture)
{
    Stage& state = _stages[static_cast<std::size_t>(stage)];
    activate(stage);
    // A unit has separate 2D and cube bindings, so a change of kind must clear the old one. An
    // empty texture has target 0 and takes this path too, which unbinds what was there.
    if (state.gl.target != 0 && state.gl.target != texture.target)
        glBindTexture(state.gl.target, 0);
    if (texture.target != 0)
        glBindTexture(texture.target, texture.name);
    // Recorded before the refreshes, because refreshEnable reads the new name and target.
    state.gl = texture;
    refreshEnable(stage);
    refreshSampler(stage);
}

void zeGLTextureUnits::bind(std::int32_t stage, Attrs::zeTextureAttr* texture, zeGLTextureCache& cache)
{
    if (!hasStage(stage))
        return;
    // Recorded even if the cache has no usable texture, so that a later define finds this stage.
    // It must precede attach, whose sampler refresh reads the filters from it.
    _stages[static_cast<std::size_t>(stage)].texture = texture;
    attach(stage, texture != nullptr ? cache.define(*texture) : zeGLTexture{});
}

void zeGLTextureUnits::define(Attrs::zeTextureAttr& texture, zeGLTextureCache& cache)
{
    // One lookup serves all stages, as the same attribute may be bound to several.
    const zeGLTexture copy = cache.define(texture);
    for (std::int32_t stage = 0; stage < getStageCount(); ++stage)
        if (_stages[static_cast<std::size_t>(stage)].texture.get() == &texture)
            attach(stage, copy);
}

void zeGLTextureUnits::unload(const Attrs::zeTextureAttr& texture, zeGLTextureCache& cache)
{
    cache.release(texture);
    for (std::int32_t stage = 0; stage < getStageCount(); ++stage)
    {
        if (_stages[static_cast<std::size_t>(stage)].texture.get() != &texture)
            continue;
        // Cleared before attach, so that the sampler refresh no longer reads the attribute.
        _stages[static_cast<std::size_t>(stage)].texture = nullptr;
        attach(stage, zeGLTexture{});
    }
}

void zeGLTextureUnits::setEnabled(std::int32_t stage, bool enabled)
{
    if (!hasStage(stage))
        return;
    _stages[static_cast<std::size_t>(stage)].enabled = enabled;
    activate(stage);
    refreshEnable(stage);
}

void zeGLTextureUnits::refreshEnable(std::int32_t stage)
{
    const Stage& state = _stages[static_cast<std::size_t>(stage)];
    // A stage enabled without a texture name stays off, and comes on when attach brings one.
    const bool on = state.enabled && state.gl.name != 0;
    const bool cube = state.gl.target == GL_TEXTURE_CUBE_MAP;
    // At most one target is on, since an enabled cube map takes precedence over 2D.
    zeGLEnable(GL_TEXTURE_2D, on && !cube);
    zeGLEnable(GL_TEXTURE_CUBE_MAP, on && cube);
}

void zeGLTextureUnits::setMipMap(std::int32_t stage, const Attrs::zeMipMapAttr& mipMap)
{
    if (!hasStage(stage))
        return;
    Stage& state = _stages[static_cast<std::size_t>(stage)];
    state.mipFilter = mipMap.getFilter();
    state.levelBias = mipMap.getLevelBias();
    refreshSampler(stage);
}

void zeGLTextureUnits::refreshSampler(std::int32_t stage)
{
    const Stage& state = _stages[static_cast<std::size_t>(stage)];
    // The bias belongs to the stage and is set even without a texture; filters and wraps wait for
    // the attach that brings one.
    glSamplerParameterf(state.sampler, GL_TEXTURE_LOD_BIAS, state.levelBias);
    if (!state.texture)
        return;
    const zeTextureAttr& texture = *state.texture;
    glSamplerParameteri(state.sampler, GL_TEXTURE_MIN_FILTER, minificationOf(texture.getMinFilter(), state.mipFilter));
    glSamplerParameteri(state.sampler, GL_TEXTURE_MAG_FILTER,
                        texture.getMagFilter() == zeTextureAttr::kLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(state.sampler, GL_TEXTURE_WRAP_S, wrapOf(texture.getWrapU()));
    glSamplerParameteri(state.sampler, GL_TEXTURE_WRAP_T, wrapOf(texture.getWrapV()));
}

unsigned zeGLTextureUnits::setFunction(std::int32_t stage, const Attrs::zeTextureFunctionAttr& function)
{
    if (!hasStage(stage))
        return zeGLTextureCombiner::kNone;
    // The combiner writes to the active unit, so this has to come first.
    activate(stage);
    return zeGLTextureCombiner::apply(function);
}

void zeGLTextureUnits::setCoordSource(std::int32_t unit, const Attrs::zeTextureCoordSourceAttr& source)
{
    if (!hasCoordUnit(unit))
        return;
    CoordUnit& state = _coordUnits[static_cast<std::size_t>(unit)];
    state.source = source.getSource();
    state.coordSet = source.getCoordSet();
    // Both depend on the source: it picks the generation mode and decides whether texGenMatrix
    // takes part.
    refreshGeneration(unit);
    refreshMatrix(unit);
}

void zeGLTextureUnits::setTextureMatrix(std::int32_t unit, const Attrs::zeTextureMatrixAttr& matrix)
{
    if (!hasCoordUnit(unit))
        return;
    CoordUnit& state = _coordUnits[static_cast<std::size_t>(unit)];
    state.textureMatrix = matrix.getMatrix();
    state.coordinateCount = matrix.getCoordinateCount();
    state.projected = matrix.isProjected();
    // While the matrix is disabled this loads the unit without it; the stored values wait for
    // setTextureMatrixEnabled.
    refreshMatrix(unit);
}

void zeGLTextureUnits::setTextureMatrixEnabled(std::int32_t unit, bool enabled)
{
    if (!hasCoordUnit(unit))
        return;
    _coordUnits[static_cast<std::size_t>(unit)].matrixEnabled = enabled;
    refreshMatrix(unit);
}

void zeGLTextureUnits::setTexGenMatrix(std::int32_t unit, const Math::zeMatrix44f& matrix)
{
    if (!hasCoordUnit(unit))
        return;
    _coordUnits[static_cast<std::size_t>(unit)].texGenMatrix = matrix;
    refreshMatrix(unit);
}

void zeGLTextureUnits::refreshMatrix(std::int32_t unit)
{
    const CoordUnit& state = _coordUnits[static_cast<std::size_t>(unit)];
    // Vertex coordinates ignore the generation matrix, which is kept for a later change of source.
    Math::zeMatrix44f matrix =
        state.source != ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX ? state.texGenMatrix : Math::zeMatrix44f::kIdentity;
    // The destination is also the first operand, so multiply has to allow that overlap.
    if (state.matrixEnabled)
        matrix.multiply(matrix, readingMatrix(state.textureMatrix, state.coordinateCount, state.projected));
    activate(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.m);
    // generateEyePosition ends in this matrix mode too, so it is the same whichever ran last.
    glMatrixMode(GL_MODELVIEW);
}

void zeGLTextureUnits::refreshGeneration(std::int32_t unit)
{
    activate(unit);
    switch (_coordUnits[static_cast<std::size_t>(unit)].source)
    {
    case ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_POSITION: generateEyePosition(); return;
    // Normal and reflection modes yield three coordinates and the sphere map two; the remaining
    // ones come from the vertex.
    case ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_NORMAL: generate(GL_NORMAL_MAP, 3); return;
    case ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_REFLECTION: generate(GL_REFLECTION_MAP, 3); return;
    case ZE_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP: generate(GL_SPHERE_MAP, 2); return;
    case ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX: break;
    }
    // With a count of 0 the mode goes unused and all four generators are switched off.
    generate(GL_EYE_LINEAR, 0);
}

// -1 means that no vertex set feeds the unit, either because it is out of range or because it
// generates its coordinates.
std::int32_t zeGLTextureUnits::getVertexCoordSet(std::int32_t unit) const
{
    if (!hasCoordUnit(unit))
        return -1;
    const CoordUnit& state = _coordUnits[static_cast<std::size_t>(unit)];
    return state.source == ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX ? state.coordSet : -1;
}

bool zeGLTextureUnits::isGenerating() const
{
    for (const CoordUnit& unit : _coordUnits)
        if (unit.source != ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX)
            return true;
    return false;
}

} // namespace Qel::Gfx
