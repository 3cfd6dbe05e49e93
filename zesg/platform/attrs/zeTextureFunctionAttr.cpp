/*
 * Holds a texture stage's functions and its four arguments, colour before alpha, in one byte array
 * indexed directly by operand.
 */
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureFunctionAttr)
ZE_DEFINE_FIELDS(zeTextureFunctionAttr)

std::int32_t zeTextureFunctionAttr::getArgument(std::int32_t operand) const
{
    return operand >= kColorArgument1 && operand <= kAlphaArgument2 ? _arguments[operand] : -1;
}

void zeTextureFunctionAttr::setArgument(std::int32_t operand, std::int32_t value)
{
    // The range test comes before the narrowing cast, which would otherwise store 256 as 0.
    if (operand >= kColorArgument1 && operand <= kAlphaArgument2 && value >= 0 && value <= 255)
        _arguments[operand] = static_cast<std::uint8_t>(value);
}

std::int32_t zeTextureFunctionAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS);
}

} // namespace Qel::Attrs
