/*
 * Keeps all faces of all levels in one image list, separate from the inherited one. Reads and
 * writes both go through slotOf, which rejects bad faces and levels with -1.
 */
#include <zesg/platform/attrs/zeTextureCubeAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureCubeAttr, Gfx::zeImageList)
ZE_DEFINE_FIELDS(zeTextureCubeAttr)

namespace {

// Faces are stored level by level: index level × 6 + face.
std::int64_t slotOf(zeTextureCubeAttr::CUBE_FACE face, std::int32_t level)
{
    if (face < 0 || face >= zeTextureCubeAttr::kFaceCount || level < 0)
        return -1;
    // Face 2 of level 1 lands in slot 8. The 64-bit product cannot overflow for any 32-bit level.
    return static_cast<std::int64_t>(level) * zeTextureCubeAttr::kFaceCount + face;
}

} // namespace

Gfx::zeImage* zeTextureCubeAttr::getCubeImage(CUBE_FACE face, std::int32_t level) const
{
    const std::int64_t slot = slotOf(face, level);
    return slot >= 0 && slot < _cubeImages->getCount() ? _cubeImages->get(static_cast<std::int32_t>(slot)) : nullptr;
}

bool zeTextureCubeAttr::setCubeImage(Gfx::zeImage* image, CUBE_FACE face, std::int32_t level)
{
    const std::int64_t slot = slotOf(face, level);
    // The largest 32-bit value is refused too, since the list must grow to index + 1.
    if (slot < 0 || slot >= 0x7FFFFFFF)
        return false;
    const auto index = static_cast<std::int32_t>(slot);
    if (index >= _cubeImages->getCount() && _cubeImages->setCount(index + 1) != kSuccess)
        return false;
    return _cubeImages->set(index, image) == kSuccess;
}

bool zeTextureCubeAttr::imageIsPresent() const
{
    // Only level 0 is checked, through the default level of getCubeImage.
    for (std::int32_t face = 0; face < kFaceCount; ++face)
        if (getCubeImage(static_cast<CUBE_FACE>(face)) == nullptr)
            return false;
    return true;
}

void zeTextureCubeAttr::releaseImage()
{
    // Clears the inherited list as well, in case images were set through the base class.
    zeTextureAttr::releaseImage();
    _cubeImages->removeAll();
}

} // namespace Qel::Attrs
