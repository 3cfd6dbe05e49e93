#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeImage.h>

namespace Qel::Attrs {

/// A texture: one image per mip level (level 0 the largest), how it is filtered when shrunk and
/// magnified, and how coordinates outside 0..1 wrap. Applying it defines the texture on the
/// device; zeTextureBindAttr binds it to a unit. Once the device holds its copy, the images may
/// be released to save memory.
class zeTextureAttr : public zeAttr
{
    ZE_OBJECT(zeTextureAttr, zeAttr)

public:
    ZE_ENUM(TEXTURE_FILTER, kNearest = 0, kLinear = 1)
    ZE_ENUM(TEXTURE_WRAP, kClamp = 0, kRepeat = 1, kMirror = 2)

    /// The image of `level`, or null.
    Gfx::zeImage* getImage(std::int32_t level) const;
    /// Sets the image of `level` (taking a reference), adding empty levels up to it; false for a
    /// negative level or no memory.
    bool setImage(Gfx::zeImage* image, std::int32_t level);
    std::int32_t getLevelCount() const { return _images->getCount(); }
    Gfx::zeImageList* getImages() const { return _images.get(); }
    /// True while the texture holds the image its device copy is made from (level 0).
    virtual bool imageIsPresent() const;
    /// Drops the images (a device that copied them keeps its copy).
    virtual void releaseImage();

    TEXTURE_WRAP getWrapU() const { return _wrapU; }
    void setWrapU(TEXTURE_WRAP wrap) { _wrapU = wrap; }
    TEXTURE_WRAP getWrapV() const { return _wrapV; }
    void setWrapV(TEXTURE_WRAP wrap) { _wrapV = wrap; }
    TEXTURE_FILTER getMinFilter() const { return _minFilter; }
    void setMinFilter(TEXTURE_FILTER filter) { _minFilter = filter; }
    TEXTURE_FILTER getMagFilter() const { return _magFilter; }
    void setMagFilter(TEXTURE_FILTER filter) { _magFilter = filter; }

#define zeTextureAttr_FIELDS(FIELD)                                                                     \
    FIELD(zeSmartPointer<Gfx::zeImageList>, images, .construct())                                       \
    FIELD(TEXTURE_WRAP, wrapU, .def(kRepeat))                                                           \
    FIELD(TEXTURE_WRAP, wrapV, .def(kRepeat))                                                           \
    FIELD(TEXTURE_FILTER, minFilter, .def(kLinear))                                                     \
    FIELD(TEXTURE_FILTER, magFilter, .def(kLinear))
    ZE_FIELDS(zeTextureAttr)
};

/// A counted list of textures.
class zeTextureList : public Core::zeTObjectList<zeTextureAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeTextureList, Core::zeObjectList)
};

} // namespace Qel::Attrs
