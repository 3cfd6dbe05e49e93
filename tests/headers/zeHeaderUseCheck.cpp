// What a program does with the headers it includes, and nothing more: each call here once failed
// to compile because the header returned a type it only declared.

#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/gl/zeImageFile.h>

namespace zeHeaderUseCheck {

std::int32_t countBoxVertices()
{
    return Qel::Attrs::zeMakeBoxGeometry({1, 1, 1})->getVertexCount();
}

Qel::Core::zeObject* firstEntry(const Qel::Core::zeDirectory& directory)
{
    return directory.getShared(0)->getObject();
}

std::int32_t pictureWidth(const char* path, std::string& error)
{
    return Qel::Gfx::zeImageFile::readPNG(path, error)->getWidth();
}

} // namespace zeHeaderUseCheck
