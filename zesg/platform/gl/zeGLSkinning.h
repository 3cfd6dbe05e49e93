#pragma once

#include <zesg/platform/gl/zeGLLights.h>
#include <zesg/platform/gfx/zeVertexFormat.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/utils/zeMatrixObject.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Gfx {

/// Vertex blending through a small vertex program. A vertex takes up to four influences: weight
/// k scales its position and normal under blend matrix k (under the matrix its blend index k
/// names, when the format has indices); a vertex with one more index than weights gives the last
/// influence the weight the others leave (1 − their sum). The blended vertex then goes through
/// the model-view and projection matrices. The program also does what the fixed vertex stage
/// does for such vertices: lighting by the lights that are on, texture coordinates through the
/// texture matrices, user clip planes. It does not generate texture coordinates.
///
/// Blending is on while vertex blending is switched on, while the vertex pipeline is
/// programmable, or while matrices came from a matrix list (a palette of one or more matrices);
/// geometry is skinned while blending is on and its vertices carry blend weights or indices.
/// Every call needs the OpenGL context current.
class zeGLSkinning
{
public:
    /// The attribute locations of the blend data.
    static constexpr std::uint32_t kWeightLocation = 6;
    static constexpr std::uint32_t kIndexLocation = 7;
    static constexpr std::int32_t kMaxInfluences = 4;

    /// Builds the program for as many matrices as the device's uniforms hold (at most 256, what
    /// byte indices name), `lightCount` lights and `coordUnitCount` texture coordinate units;
    /// false, with `error` saying why, when it cannot be built (the capacity is then 0).
    bool open(std::int32_t lightCount, std::int32_t coordUnitCount, std::string& error);
    void close();
    /// How many blend matrices the program takes.
    std::int32_t getCapacity() const { return static_cast<std::int32_t>(_matrices.size()); }

    void setMatrix(std::int32_t index, const Math::zeMatrix44f& matrix);
    /// Matrices 0 to count − 1 from a palette; an empty palette ends its blending.
    void setPalette(const Math::zeMatrix44f* matrices, std::int32_t count);
    void setPalette(const Utils::zeNonRefCountedMatrixObjectList& matrices);
    void setBlending(bool on) { _blending = on; }
    void setProgrammable(bool on) { _programmable = on; }

    /// True when geometry of `format` is to be skinned.
    bool appliesTo(zeVertexFormat format) const;
    /// Uses the program for vertices of `format`, with the lights that are on in `lights` and
    /// lit vertices' colours taken as their diffuse reflectance or not. False when there is no
    /// program.
    bool begin(zeVertexFormat format, bool lighting, bool colorsAreMaterial, const zeGLLights& lights);
    /// Returns to the fixed vertex stage.
    void end() const;

private:
    /// Compiles and links the program for `capacity` matrices; false with `error` set.
    bool build(std::int32_t capacity, std::int32_t lightCount, std::int32_t coordUnitCount, std::string& error);
    void locateUniforms();
    void uploadMatrices(std::int32_t count) const;

    std::uint32_t _program = 0;
    std::vector<Math::zeMatrix44f> _matrices;
    std::vector<std::int32_t> _lightFlags;
    std::int32_t _used = 0;
    std::int32_t _paletteCount = 0;
    bool _blending = false;
    bool _programmable = false;
    std::int32_t _matricesLocation = -1;
    std::int32_t _influencesLocation = -1;
    std::int32_t _impliedLocation = -1;
    std::int32_t _indexedLocation = -1;
    std::int32_t _lightingLocation = -1;
    std::int32_t _colorMaterialLocation = -1;
    std::int32_t _lightsOnLocation = -1;
};

} // namespace Qel::Gfx
