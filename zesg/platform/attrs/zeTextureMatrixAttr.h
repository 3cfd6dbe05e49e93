#pragma once

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

/// The matrix the texture coordinates of the attribute's unit are transformed by (while its
/// zeTextureMatrixStateAttr is on), with how the texture reads the result: the number of
/// coordinates it takes (1 to 4, or kAllCoordinates for as many as the texture has) and whether
/// they are divided by the last one (projected). One unit per texture coordinate set of the
/// device.
class zeTextureMatrixAttr : public zeMatrixAttr
{
    ZE_OBJECT(zeTextureMatrixAttr, zeMatrixAttr)

public:
    static constexpr std::uint16_t kAllCoordinates = 0xFFFF;

    Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const override { return Gfx::ZE_GFX_MATRIX_STACK_TEXTURE; }
    std::uint16_t getCoordinateCount() const { return _coordinateCount; }
    void setCoordinateCount(std::uint16_t count) { _coordinateCount = count; }
    bool isProjected() const { return _projected; }
    void setProjected(bool projected) { _projected = projected; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeTextureMatrixAttr_FIELDS(FIELD)                                                               \
    FIELD(std::uint16_t, coordinateCount, .def(kAllCoordinates))                                        \
    FIELD(bool, projected)
    ZE_FIELDS(zeTextureMatrixAttr)
};

} // namespace Qel::Attrs
