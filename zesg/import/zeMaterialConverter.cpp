/*
 * Turns an assimp material into a list of render attributes. The list gets its colours first, then
 * texture, blending and face culling attributes where the material calls for them. Only the
 * texture step can fail, and then the list built so far is dropped and the caller gets null. The
 * opacity is read in one place and used twice, as the alpha of the diffuse colour and in the
 * choice to blend, so the two steps agree on what is transparent.
 */
#include <zesg/import/zeMaterialConverter.h>

#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>

namespace Qel::Import {

namespace {

/// The colour stored under a key, if the material has one with finite values.
bool readColour(const aiMaterial& material, const char* key, unsigned type, unsigned index, Math::zeVec4f& colour)
{
    // The colour is written only on success, so a caller can pass one variable to several reads
    // and use it only after a true result.
    aiColor4D value;
    if (material.Get(key, type, index, value) != AI_SUCCESS ||
        !(std::isfinite(value.r) && std::isfinite(value.g) && std::isfinite(value.b) && std::isfinite(value.a)))
        return false;
    colour = {value.r, value.g, value.b, value.a};
    return true;
}

/// The material's opacity. None at all is read as fully opaque: the files that say so (Collada
/// exporters that write transparency the other way round) mean geometry that is seen.
float opacityOf(const aiMaterial& material)
{
    // The result is above 0 and at most 1: 0.4 stays 0.4, 1.5 is cut to 1, and a negative or
    // non-finite value counts as opaque just as 0 does.
    float opacity = 1;
    if (material.Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS || !std::isfinite(opacity) || opacity <= 0)
        return 1;
    return std::min(opacity, 1.0f);
}

Attrs::zeTextureAttr::TEXTURE_WRAP wrapOf(const aiMaterial& material, const char* key, aiTextureType type)
{
    int mode = aiTextureMapMode_Wrap;
    // The result is not checked because a material without the key leaves the mode at the wrap set
    // above, which ends in repeat.
    material.Get(key, type, 0, mode);
    switch (mode)
    {
    case aiTextureMapMode_Clamp:
    // Decal, which in assimp means no texture outside 0 to 1, is treated as clamping.
    case aiTextureMapMode_Decal:
        return Attrs::zeTextureAttr::kClamp;
    case aiTextureMapMode_Mirror:
        return Attrs::zeTextureAttr::kMirror;
    default:
        return Attrs::zeTextureAttr::kRepeat;
    }
}

} // namespace

zeSmartPointer<Attrs::zeAttrList> zeMaterialConverter::convert(const aiMaterial& material, std::string& error)
{
    zeSmartPointer<Attrs::zeAttrList> attributes = Attrs::zeAttrList::_instantiateRef();
    addColours(material, *attributes);
    if (!addTexture(material, *attributes, error))
        return nullptr;
    addBlending(material, *attributes);
    addFaceCulling(material, *attributes);
    return attributes;
}

void zeMaterialConverter::addColours(const aiMaterial& material, Attrs::zeAttrList& attributes)
{
    zeSmartPointer<Attrs::zeMaterialAttr> colours = Attrs::zeMaterialAttr::_instantiateRef();
    Math::zeVec4f colour;
    // The base colour is tried only when the diffuse colour is missing or not finite. With
    // neither, the attribute keeps the diffuse colour it was created with.
    if (readColour(material, AI_MATKEY_COLOR_DIFFUSE, colour) || readColour(material, AI_MATKEY_BASE_COLOR, colour))
        colours->setDiffuse(colour);
    if (readColour(material, AI_MATKEY_COLOR_AMBIENT, colour))
        colours->setAmbient(colour);
    // The alpha stored with the emissive colour is ignored and 1 is set instead.
    if (readColour(material, AI_MATKEY_COLOR_EMISSIVE, colour))
        colours->setEmissive({colour.x, colour.y, colour.z, 1});
    // A highlight needs an exponent: with none (or 0) the specular colour would light every
    // face turned towards a light alike, which washes the model out, so it is dropped.
    float shininess = 0;
    // Both values are needed before either is set: a shininess of 0.5, or a good shininess without
    // a specular colour, leaves the attribute's own highlight values alone.
    if (material.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS && std::isfinite(shininess) && shininess >= 1 &&
        readColour(material, AI_MATKEY_COLOR_SPECULAR, colour))
    {
        colours->setShininess(std::min(shininess, 128.0f));
        colours->setSpecular(colour);
    }
    // Lighting takes the alpha of the diffuse colour, so that is where the opacity goes.
    Math::zeVec4f diffuse = colours->getDiffuse();
    // The smaller value is taken, not the product: a file that states 0.5 both as alpha and as
    // opacity stays at 0.5 instead of falling to 0.25. Reading the diffuse colour back first lets
    // the opacity reach the default colour too.
    diffuse.w = std::min(diffuse.w, opacityOf(material));
    colours->setDiffuse(diffuse);
    attributes.append(colours);
}

bool zeMaterialConverter::addTexture(const aiMaterial& material, Attrs::zeAttrList& attributes, std::string& error)
{
    aiTextureType type = aiTextureType_DIFFUSE;
    if (material.GetTextureCount(type) == 0)
        type = aiTextureType_BASE_COLOR;
    aiString path;
    unsigned coordSet = 0;
    // A material without a texture is a success that adds nothing. Only the first texture of the
    // chosen type is used.
    if (material.GetTexture(type, 0, &path, nullptr, &coordSet) != AI_SUCCESS)
        return true;
    zeSmartPointer<Attrs::zeTextureAttr> texture = _textures.load(path.C_Str(), error);
    // No texture and no error text means the model goes on untextured; an error text makes the
    // whole conversion fail.
    if (!texture)
        return error.empty();
    texture->setWrapU(wrapOf(material, _AI_MATKEY_MAPPINGMODE_U_BASE, type));
    texture->setWrapV(wrapOf(material, _AI_MATKEY_MAPPINGMODE_V_BASE, type));
    zeSmartPointer<Attrs::zeTextureBindAttr> bind = Attrs::zeTextureBindAttr::_instantiateRef();
    bind->setTexture(texture);
    zeSmartPointer<Attrs::zeTextureStateAttr> texturing = Attrs::zeTextureStateAttr::_instantiateRef();
    texturing->setEnable(true);
    attributes.append(bind);
    attributes.append(texturing);
    // The source attribute is added only for a set other than 0.
    if (coordSet != 0)
    {
        zeSmartPointer<Attrs::zeTextureCoordSourceAttr> source = Attrs::zeTextureCoordSourceAttr::_instantiateRef();
        source->setCoordSet(static_cast<std::int32_t>(coordSet));
        attributes.append(source);
    }
    return true;
}

void zeMaterialConverter::addBlending(const aiMaterial& material, Attrs::zeAttrList& attributes)
{
    aiString alphaMode;
    const bool blended = material.Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS &&
                         std::string_view(alphaMode.C_Str()) == "BLEND";
    // Either sign is enough: a glTF material marked BLEND blends even at opacity 1, and an opacity
    // of 0.5 blends whatever the mode says.
    if (!blended && opacityOf(material) >= 1)
        return;
    zeSmartPointer<Attrs::zeBlendStateAttr> blending = Attrs::zeBlendStateAttr::_instantiateRef();
    blending->setEnable(true);
    zeSmartPointer<Attrs::zeBlendFunctionAttr> function = Attrs::zeBlendFunctionAttr::_instantiateRef();
    // With a source alpha of 0.25, the result is a quarter of the new colour plus three quarters
    // of what is already drawn.
    function->setSourceFactor(Attrs::ZE_ATTR_BLEND_SOURCE_ALPHA);
    function->setDestinationFactor(Attrs::ZE_ATTR_BLEND_ONE_MINUS_SOURCE_ALPHA);
    attributes.append(blending);
    attributes.append(function);
}

void zeMaterialConverter::addFaceCulling(const aiMaterial& material, Attrs::zeAttrList& attributes)
{
    int twoSided = 0;
    // A one-sided material adds no attribute here, so nothing switches culling on explicitly.
    if (material.Get(AI_MATKEY_TWOSIDED, twoSided) != AI_SUCCESS || twoSided == 0)
        return;
    zeSmartPointer<Attrs::zeCullFaceAttr> culling = Attrs::zeCullFaceAttr::_instantiateRef();
    culling->setEnable(false);
    attributes.append(culling);
}

} // namespace Qel::Import
