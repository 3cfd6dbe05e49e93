/*
 * Keeps a pixel shader's definition as a private copy of the caller's bytes.
 */
#include <zesg/platform/attrs/zePixelShaderAttr.h>

#include <cstring>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePixelShaderAttr)
ZE_DEFINE_FIELDS(zePixelShaderAttr)

bool zePixelShaderAttr::setShaderData(const void* data, std::int32_t size)
{
    if (size < 0 || (size > 0 && data == nullptr) || !_shaderData.resize(size, getMemoryPool()))
        return false;
    // Size 0 may come with a null pointer, which memcpy must not be given.
    if (size > 0)
        std::memcpy(_shaderData.data(), data, static_cast<std::size_t>(size));
    return true;
}

} // namespace Qel::Attrs
