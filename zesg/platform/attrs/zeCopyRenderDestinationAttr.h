#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/gfx/zeImage.h>

namespace Qel::Attrs {

/// Copies what was drawn into a render destination (none: the visual context's surface) into a
/// texture, an image, or both.
class zeCopyRenderDestinationAttr : public zeAttr
{
    ZE_OBJECT(zeCopyRenderDestinationAttr, zeAttr)

public:
    zeRenderDestinationAttr* getRenderDestinationAttr() const { return _destination.get(); }
    /// Each setter takes a reference.
    void setRenderDestinationAttr(zeRenderDestinationAttr* destination) { _destination = destination; }
    zeTextureAttr* getTexture() const { return _texture.get(); }
    void setTexture(zeTextureAttr* texture) { _texture = texture; }
    Gfx::zeImage* getImage() const { return _image.get(); }
    void setImage(Gfx::zeImage* image) { _image = image; }

#define zeCopyRenderDestinationAttr_FIELDS(FIELD)                                                       \
    FIELD(zeSmartPointer<zeRenderDestinationAttr>, destination)                                         \
    FIELD(zeSmartPointer<zeTextureAttr>, texture)                                                       \
    FIELD(zeSmartPointer<Gfx::zeImage>, image)
    ZE_FIELDS(zeCopyRenderDestinationAttr)
};

} // namespace Qel::Attrs
