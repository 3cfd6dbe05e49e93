#pragma once

#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

struct aiScene;
struct aiTexture;

namespace Qel::Import {

/// The textures a model's materials name, each read once: pictures embedded in the model
/// (compressed PNG, JPEG or TGA data, or raw texels) and picture files beside it. A picture
/// file that is missing (at the path the material names and, by its base name, beside the
/// model) is reported once through zeReportWarning and its materials draw untextured; a
/// picture that is there but cannot be read is an error naming the texture and why.
class zeTextureLoader
{
public:
    /// `folder` is where the model file lies; external textures are named relative to it.
    zeTextureLoader(const aiScene& scene, std::string folder);

    /// The texture `reference` names (a material's texture path: "*N" or a name of an embedded
    /// picture, else a file). Null with the reason in `error` when it cannot be read; null with
    /// `error` left empty when its file is missing.
    zeSmartPointer<Attrs::zeTextureAttr> load(const std::string& reference, std::string& error);

private:
    zeSmartPointer<Gfx::zeImage> readEmbedded(const aiTexture& texture, const std::string& name, std::string& error) const;
    /// Null with `error` left empty when neither file is there.
    zeSmartPointer<Gfx::zeImage> readFile(const std::string& reference, const std::string& name, std::string& error) const;
    static zeSmartPointer<Gfx::zeImage> decode(const std::uint8_t* bytes, std::size_t size, bool isTGA,
                                               const std::string& name, std::string& error);

    const aiScene& _scene;
    std::string _folder;
    std::map<std::string, zeSmartPointer<Attrs::zeTextureAttr>> _loaded;
};

} // namespace Qel::Import
