#pragma once

#include <zesg/platform/attrs/zeMipMapAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/gl/zeGLTextureCache.h>
#include <zesg/platform/math/zeMatrix44f.h>

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

/// The texture stages and texture coordinate units of the device. Stage i samples OpenGL texture
/// unit i with a sampler of its own, so filters, wrapping and mip-mapping are stage state as the
/// attributes have them (the texture's filters and wrapping, the stage's mip filter and bias).
/// Coordinate unit i feeds stage i: a vertex coordinate set or coordinates generated in eye
/// space, transformed by the generation matrix (generated coordinates only) and then, while it is
/// on, by the texture matrix. Units outside the counts are ignored. Every call needs the OpenGL
/// context current.
class zeGLTextureUnits
{
public:
    /// Takes the counts, makes the samplers and puts every stage and coordinate unit in the
    /// state of the attributes' defaults.
    void open(std::int32_t stageCount, std::int32_t coordUnitCount);
    /// Deletes the samplers and forgets the bound textures.
    void close();
    std::int32_t getStageCount() const { return static_cast<std::int32_t>(_stages.size()); }
    std::int32_t getCoordUnitCount() const { return static_cast<std::int32_t>(_coordUnits.size()); }

    /// Binds `texture` (null: none) to `stage`, defining it in `cache` first.
    void bind(std::int32_t stage, Attrs::zeTextureAttr* texture, zeGLTextureCache& cache);
    /// Defines `texture` in `cache` and has the stages it is bound to sample its current copy
    /// with its current filters.
    void define(Attrs::zeTextureAttr& texture, zeGLTextureCache& cache);
    /// Drops the copy of `texture` from `cache` and from the stages it is bound to.
    void unload(const Attrs::zeTextureAttr& texture, zeGLTextureCache& cache);
    void setEnabled(std::int32_t stage, bool enabled);
    void setMipMap(std::int32_t stage, const Attrs::zeMipMapAttr& mipMap);
    /// Returns what the combiners could not map (zeGLTextureCombiner::Shortfall bits).
    unsigned setFunction(std::int32_t stage, const Attrs::zeTextureFunctionAttr& function);

    void setCoordSource(std::int32_t unit, const Attrs::zeTextureCoordSourceAttr& source);
    void setTextureMatrix(std::int32_t unit, const Attrs::zeTextureMatrixAttr& matrix);
    void setTextureMatrixEnabled(std::int32_t unit, bool enabled);
    void setTexGenMatrix(std::int32_t unit, const Math::zeMatrix44f& matrix);
    /// The vertex coordinate set coordinate unit `unit` reads, or -1 when it generates
    /// coordinates.
    std::int32_t getVertexCoordSet(std::int32_t unit) const;
    /// True when some coordinate unit generates coordinates.
    bool isGenerating() const;

private:
    struct Stage
    {
        zeSmartPointer<Attrs::zeTextureAttr> texture;
        zeGLTexture gl;
        bool enabled = false;
        Attrs::zeMipMapAttr::MIPMAP_FILTER mipFilter = Attrs::zeMipMapAttr::kMipMapNone;
        float levelBias = 0;
        std::uint32_t sampler = 0;
    };
    struct CoordUnit
    {
        Math::zeMatrix44f textureMatrix;
        Math::zeMatrix44f texGenMatrix;
        std::uint16_t coordinateCount = Attrs::zeTextureMatrixAttr::kAllCoordinates;
        bool projected = false;
        bool matrixEnabled = false;
        ZE_GFX_TEXTURE_COORD_SOURCE source = ZE_GFX_TEXTURE_COORD_SOURCE_VERTEX;
        std::int32_t coordSet = 0;
    };

    bool hasStage(std::int32_t stage) const { return stage >= 0 && stage < getStageCount(); }
    bool hasCoordUnit(std::int32_t unit) const { return unit >= 0 && unit < getCoordUnitCount(); }
    /// Binds the stage's copy to its OpenGL unit, switching the target it samples.
    void attach(std::int32_t stage, zeGLTexture texture);
    void refreshEnable(std::int32_t stage);
    void refreshSampler(std::int32_t stage);
    void refreshMatrix(std::int32_t unit);
    void refreshGeneration(std::int32_t unit);

    std::vector<Stage> _stages;
    std::vector<CoordUnit> _coordUnits;
};

} // namespace Qel::Gfx
