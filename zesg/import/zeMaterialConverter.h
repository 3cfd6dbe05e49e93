#pragma once

#include <zesg/import/zeTextureLoader.h>
#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <string>

struct aiMaterial;

namespace Qel::Import {

/// A model's material as render attributes, for the attribute set above the geometry that uses
/// it: its colours and shininess (zeMaterialAttr), its first diffuse (or base colour) texture
/// with wrapping and coordinate set, blending when it is transparent, and no back-face culling
/// when it is two-sided.
class zeMaterialConverter
{
public:
    explicit zeMaterialConverter(zeTextureLoader& textures) : _textures(textures) {}

    /// The attributes of `material`; null with the reason in `error` when its texture cannot be
    /// read.
    zeSmartPointer<Attrs::zeAttrList> convert(const aiMaterial& material, std::string& error);

private:
    static void addColours(const aiMaterial& material, Attrs::zeAttrList& attributes);
    bool addTexture(const aiMaterial& material, Attrs::zeAttrList& attributes, std::string& error);
    static void addBlending(const aiMaterial& material, Attrs::zeAttrList& attributes);
    static void addFaceCulling(const aiMaterial& material, Attrs::zeAttrList& attributes);

    zeTextureLoader& _textures;
};

} // namespace Qel::Import
