#pragma once

#include <zesg/platform/attrs/zeTextureAttr.h>

namespace Qel::Attrs {

/// A cube texture: six square images per mip level, one per face, read by direction (for
/// environment maps). The inherited level images are not used.
class zeTextureCubeAttr : public zeTextureAttr
{
    ZE_OBJECT(zeTextureCubeAttr, zeTextureAttr)

public:
    ZE_ENUM(CUBE_FACE, kPositiveX = 0, kNegativeX = 1, kPositiveY = 2, kNegativeY = 3, kPositiveZ = 4,
            kNegativeZ = 5)
    static constexpr std::int32_t kFaceCount = 6;

    /// The image of `face` at `level`, or null.
    Gfx::zeImage* getCubeImage(CUBE_FACE face, std::int32_t level = 0) const;
    /// Sets it (taking a reference); false for an unknown face, a negative level or no memory.
    bool setCubeImage(Gfx::zeImage* image, CUBE_FACE face, std::int32_t level = 0);
    /// True while all six faces of level 0 are present.
    bool imageIsPresent() const override;
    void releaseImage() override;

#define zeTextureCubeAttr_FIELDS(FIELD) FIELD(zeSmartPointer<Gfx::zeImageList>, cubeImages, .construct())
    ZE_FIELDS(zeTextureCubeAttr)
};

} // namespace Qel::Attrs
