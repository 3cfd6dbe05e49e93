/*
 * Keeps mip images in a list indexed by level, where gaps are null and only level 0 decides
 * presence.
 */
#include <zesg/platform/attrs/zeTextureAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureAttr, Gfx::zeImageList)
ZE_DEFINE_FIELDS(zeTextureAttr)
ZE_DEFINE_OBJECT(zeTextureList, zeTextureAttr)

Gfx::zeImage* zeTextureAttr::getImage(std::int32_t level) const
{
    return level >= 0 && level < getLevelCount() ? _images->get(level) : nullptr;
}

bool zeTextureAttr::setImage(Gfx::zeImage* image, std::int32_t level)
{
    // Setting level 4 in a list of two grows it to five, leaving levels 2 and 3 empty.
    if (level < 0 || (level >= getLevelCount() && _images->setCount(level + 1) != kSuccess))
        return false;
    return _images->set(level, image) == kSuccess;
}

bool zeTextureAttr::imageIsPresent() const
{
    return getImage(0) != nullptr;
}

void zeTextureAttr::releaseImage()
{
    _images->removeAll();
}

} // namespace Qel::Attrs
