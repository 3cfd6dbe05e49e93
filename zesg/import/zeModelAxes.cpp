#include <zesg/import/zeModelAxes.h>

#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Qel::Import {

namespace {

/// The formats whose files do not say their axes, by file extension.
struct Habit
{
    const char* extension;
    Math::zeVec3f up;
    Math::zeVec3f front;
};

const Habit kHabits[] = {
    {".blend", {0, 0, 1}, {0, -1, 0}}, {".ac", {0, 0, -1}, {0, -1, 0}}, {".x", {0, 0, -1}, {0, 1, 0}},
    {".obj", {0, 1, 0}, {0, 0, -1}},   {".ply", {0, 1, 0}, {0, 0, -1}}, {".stl", {0, 1, 0}, {0, 0, -1}},
};

float component(const Math::zeVec3f& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// The unit vector along axis 0, 1 or 2 with the sign of `sign`; false for another axis.
bool axisVector(std::int32_t axis, std::int32_t sign, Math::zeVec3f& vector)
{
    if (axis < 0 || axis > 2 || sign == 0)
        return false;
    const float unit = sign > 0 ? 1.0f : -1.0f;
    vector = {axis == 0 ? unit : 0.0f, axis == 1 ? unit : 0.0f, axis == 2 ? unit : 0.0f};
    return true;
}

/// The axes the file states (FBX files do), when they are two different axes.
bool statedAxes(const aiScene& scene, zeModelAxes& axes)
{
    std::int32_t up = -1, upSign = 0, front = -1, frontSign = 0;
    if (scene.mMetaData == nullptr || !scene.mMetaData->Get("UpAxis", up) ||
        !scene.mMetaData->Get("UpAxisSign", upSign) || !scene.mMetaData->Get("FrontAxis", front) ||
        !scene.mMetaData->Get("FrontAxisSign", frontSign) || up == front)
        return false;
    return axisVector(up, upSign, axes.up) && axisVector(front, frontSign, axes.front);
}

} // namespace

zeModelAxes zeModelAxes::of(const aiScene& scene, const std::string& path)
{
    zeModelAxes axes;
    if (statedAxes(scene, axes))
        return axes;
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Habit& habit : kHabits)
        if (extension == habit.extension)
            return {habit.up, habit.front};
    return axes;
}

bool zeModelAxes::isLibraryWay() const
{
    return up == Math::zeVec3f(0, 1, 0) && front == Math::zeVec3f(0, 0, 1);
}

Math::zeMatrix44f zeModelAxes::toLibraryWay() const
{
    // The file's right, up and front become x, y and z: each goes to the column of its new axis.
    const Math::zeVec3f right = up.cross(front);
    Math::zeMatrix44f rotation = Math::zeMatrix44f::kIdentity;
    for (int row = 0; row < 3; ++row)
    {
        rotation.m[row * 4 + 0] = component(right, row);
        rotation.m[row * 4 + 1] = component(up, row);
        rotation.m[row * 4 + 2] = component(front, row);
    }
    return rotation;
}

} // namespace Qel::Import
