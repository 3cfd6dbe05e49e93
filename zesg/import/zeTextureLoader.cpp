/*
 * Turns a material's texture reference into a texture attribute, remembering results by the exact
 * reference text. load() tries the cache, then the pictures embedded in the scene, then files on
 * disk, and the embedded and file paths share decode() for encoded data. Failure has two forms
 * that callers tell apart by `error`: text in it means an unreadable picture, while an empty one
 * means a missing file.
 */
#include <zesg/import/zeTextureLoader.h>

#include <zesg/import/zeTGAImage.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gl/zeImageFile.h>

#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Qel::Import {

namespace {

/// Larger picture files are refused before they are read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 28;

bool endsWithTGA(const std::string& text)
{
    if (text.size() < 4)
        return false;
    std::string end = text.substr(text.size() - 4);
    // Lower-casing makes "WOOD.TGA" match too. The lambda takes unsigned char because tolower() is
    // undefined for negative values other than EOF.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".tga";
}

/// A material's file reference as a path below `folder`: forward slashes, no "file://".
std::string resolve(const std::string& folder, std::string reference)
{
    std::replace(reference.begin(), reference.end(), '\\', '/');
    if (reference.rfind("file://", 0) == 0)
        reference.erase(0, 7);
    if (reference.empty() || reference[0] == '/' || folder.empty())
        return reference;
    return folder + "/" + reference;
}

/// The whole file, or false with the reason in `error`.
bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Opened at the end so that tellg() gives the size, hence the seekg(0) before reading.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        error = std::strerror(errno);
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes)
    {
        error = "not a file of a readable size";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
    {
        error = "reading failed";
        return false;
    }
    return true;
}

} // namespace

// The scene is kept by reference and must outlive the loader.
zeTextureLoader::zeTextureLoader(const aiScene& scene, std::string folder) : _scene(scene), _folder(std::move(folder)) {}

// `error` must be empty on entry: after a failed read, its being empty is what identifies a
// missing file.
zeSmartPointer<Attrs::zeTextureAttr> zeTextureLoader::load(const std::string& reference, std::string& error)
{
    // The entry may be null for a file already found missing; it is returned with `error`
    // untouched and without a second warning.
    if (auto found = _loaded.find(reference); found != _loaded.end())
        return found->second;
    const std::string name = "\"" + reference + "\"";
    const aiTexture* embedded = _scene.GetEmbeddedTexture(reference.c_str());
    // Stops a reference such as "*3" from being looked up as a file of that name.
    if (embedded == nullptr && !reference.empty() && reference[0] == '*')
    {
        error = "texture " + name + " names an embedded picture the file does not hold";
        return nullptr;
    }
    zeSmartPointer<Gfx::zeImage> image =
        embedded != nullptr ? readEmbedded(*embedded, name, error) : readFile(reference, name, error);
    if (!image)
    {
        // A missing file is looked for once.
        if (error.empty())
            _loaded.emplace(reference, nullptr);
        return nullptr;
    }
    image->setName(reference.c_str());
    zeSmartPointer<Attrs::zeTextureAttr> texture = Attrs::zeTextureAttr::_instantiateRef();
    texture->setImage(image, 0);
    _loaded.emplace(reference, texture);
    return texture;
}

zeSmartPointer<Gfx::zeImage> zeTextureLoader::readEmbedded(const aiTexture& texture, const std::string& name,
                                                           std::string& error) const
{
    if (texture.mHeight == 0 && texture.pcData == nullptr)
    {
        error = "texture " + name + ": the embedded picture holds no data";
        return nullptr;
    }
    // A height of 0 marks an encoded picture, whose mWidth is then its length in bytes rather than
    // a width in texels.
    if (texture.mHeight == 0)
        return decode(reinterpret_cast<const std::uint8_t*>(texture.pcData), texture.mWidth, texture.CheckFormat("tga"),
                      name, error);
    // Raw texels: blue, green, red, alpha bytes, which is how ARGB8888 words lie in memory.
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    // The size limits come before loadBuffer() so that the casts to signed 32-bit values cannot
    // overflow.
    if (texture.mWidth > 16384 || texture.mHeight > 16384 || texture.pcData == nullptr ||
        !image->loadBuffer(texture.pcData, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, static_cast<std::int32_t>(texture.mWidth),
                           static_cast<std::int32_t>(texture.mHeight)))
    {
        error = "texture " + name + ": the embedded picture has no usable size";
        return nullptr;
    }
    return image;
}

zeSmartPointer<Gfx::zeImage> zeTextureLoader::readFile(const std::string& reference, const std::string& name,
                                                       std::string& error) const
{
    const std::string path = resolve(_folder, reference);
    std::vector<std::uint8_t> bytes;
    std::string reason;
    // Files often name their textures by where they were made (C:\\models\\wood.png) while the
    // pictures travel beside them.
    const std::string beside = resolve(_folder, std::filesystem::path(resolve("", reference)).filename().string());
    // The picture beside the model wins when both exist. For "C:\models\wood.png" and folder "m",
    // `beside` is "m/wood.png" and `path` is "m/C:/models/wood.png".
    const std::string& found = std::filesystem::is_regular_file(beside) ? beside : path;
    std::error_code failure;
    // With the error code passed, a failing lookup gives false instead of throwing and counts as
    // missing.
    if (!std::filesystem::exists(found, failure))
    {
        // Only a warning is raised, and `error` stays untouched so that load() can remember the
        // file as missing. A plain file name makes both paths equal, and then just one is printed.
        Core::zeReportWarning("texture %s is missing (no %s%s%s): drawn untextured", name.c_str(), path.c_str(),
                        beside == path ? "" : " nor ", beside == path ? "" : beside.c_str());
        return nullptr;
    }
    if (!readBytes(found, bytes, reason))
    {
        error = "texture " + name + " cannot be read (" + found + ": " + reason + ")";
        return nullptr;
    }
    // TGA data has no signature at its start to recognise it by, so the name chooses the decoder.
    return decode(bytes.data(), bytes.size(), endsWithTGA(reference), name, error);
}

zeSmartPointer<Gfx::zeImage> zeTextureLoader::decode(const std::uint8_t* bytes, std::size_t size, bool isTGA,
                                                     const std::string& name, std::string& error)
{
    std::string reason;
    zeSmartPointer<Gfx::zeImage> image =
        isTGA ? zeTGAImage::decode(bytes, size, reason) : Gfx::zeImageFile::decode(bytes, size, name.c_str(), reason);
    // The TGA decoder never learns the texture's name, so it is put in front of the reason here;
    // the other decoder is handed the name.
    if (!image)
        error = "texture " + (isTGA ? name + ": " : std::string()) + reason;
    return image;
}

} // namespace Qel::Import
