#include <zesg/import/zeModelImporter.h>

#include <zesg/import/zeAssimpLog.h>
#include <zesg/import/zeSceneConverter.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

namespace Qel::Import {

namespace {

/// Triangles only where the file has polygons, one kind of face per mesh, smooth normals where
/// the file has none, texture rows top first (as the pictures are), and assimp's own consistency
/// checks before ours.
constexpr unsigned kPostProcessing = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_JoinIdenticalVertices |
                                     aiProcess_GenSmoothNormals | aiProcess_FlipUVs | aiProcess_ValidateDataStructure;

/// The largest angle in degrees between faces whose normals are made to meet smoothly; sharper
/// edges stay sharp.
constexpr float kSmoothingAngle = 80;

/// True for formats that store one normal per face (STL), which shades curved surfaces in
/// facets, when they store a usable one at all: their normals are made anew.
bool hasFaceNormalsOnly(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".stl";
}

const aiScene* readScene(Assimp::Importer& importer, const std::string& path, std::string& problem)
{
    try
    {
        importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kSmoothingAngle);
        unsigned steps = kPostProcessing;
        if (hasFaceNormalsOnly(path))
        {
            importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
            steps |= aiProcess_RemoveComponent;
        }
        const aiScene* scene = importer.ReadFile(path, steps);
        if (scene == nullptr)
        {
            const std::string reason = importer.GetErrorString();
            problem = "cannot be imported: " + (reason.empty() ? std::string("not a model file assimp reads") : reason);
        }
        return scene;
    }
    catch (const std::exception& failure)
    {
        problem = std::string("cannot be imported: ") + failure.what();
        return nullptr;
    }
}

} // namespace

zeImportedModel zeModelImporter::import(const std::string& path, std::string& error)
{
    zeImportedModel model;
    std::string problem;
    if (!checkFile(path, problem))
    {
        error = path + ": " + problem;
        return model;
    }
    zeAssimpLog log;
    Assimp::Importer importer;
    const aiScene* scene = readScene(importer, path, problem);
    if (!log.getDroppedInput().empty())
        problem = "a mesh has faces whose indices are out of range (" + log.getDroppedInput() + ")";
    else if (scene != nullptr && (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0)
        problem = "the file holds no complete scene";
    else if (scene != nullptr)
    {
        const std::filesystem::path file(path);
        zeSceneConverter converter(*scene, file.parent_path().string());
        model.root = converter.convert(file.filename().string(), problem);
        model.notes = converter.getNotes();
        model.animations = converter.getAnimations();
    }
    if (!model.root)
    {
        error = path + ": " + problem;
        model.notes.clear();
        model.animations.clear();
    }
    return model;
}

bool zeModelImporter::checkFile(const std::string& path, std::string& problem)
{
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    if (!std::filesystem::exists(status))
        problem = "no such file";
    else if (!std::filesystem::is_regular_file(status))
        problem = "not a file";
    else if (std::filesystem::file_size(path, failure) == 0)
        problem = "the file is empty";
    else if (!std::ifstream(path, std::ios::binary))
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return problem.empty();
}

} // namespace Qel::Import
