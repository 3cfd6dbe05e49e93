/*
 * Keeps its own copy of the shader's bytes, so the caller's buffer need not outlive the call.
 */
#include <zesg/platform/attrs/zeVertexShaderAttr.h>

#include <cstring>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexShaderAttr, Gfx::zeTrackedElementList)
ZE_DEFINE_FIELDS(zeVertexShaderAttr)

bool zeVertexShaderAttr::setBinaryDefinition(const void* definition, std::int32_t size)
{
    // Arguments are checked before the resize, so a rejected size or pointer leaves the earlier
    // definition in place.
    if (size < 0 || (size > 0 && definition == nullptr) || !_definition.resize(size, getMemoryPool()))
        return false;
    // Size 0 may come with a null pointer, which memcpy must not be given.
    if (size > 0)
        std::memcpy(_definition.data(), definition, static_cast<std::size_t>(size));
    return true;
}

} // namespace Qel::Attrs
