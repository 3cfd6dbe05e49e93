#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// How the texture stage of the attribute's unit combines its arguments into the colour it
/// passes on (and, separately, the alpha). Arguments are ZE_GFX_TEXTURE_ARGUMENT values: by
/// default the texture (argument 1) and the colour the previous stage passed on (argument 2).
/// With A1 and A2 the two arguments and Ta the alpha of A1, the functions give:
///
///     kReplace A1 (and ends everything before)     kModulate A1 × A2
///     kAdd A1 + A2                                  kSubtract A1 − A2
///     kSelect the first argument (ends as kReplace) kPassThrough A2 (the stage does nothing)
///     kModulate2x 2 × A1 × A2                       kModulate4x 4 × A1 × A2
///     kAddSigned A1 + A2 − ½                        kAddSigned2x 2 × (A1 + A2 − ½)
///     kAddSmooth A1 + A2 × (1 − A1)                 kBlendTextureAlpha A1 × Ta + A2 × (1 − Ta)
///     kBlendCurrentAlpha by the alpha of A2         kModulateAlphaAddColor A1 + Ta × A2
///     kBlendTextureAlphaPremultiplied A1 + A2 × (1 − Ta)
///     kDotProduct3 the dot product of A1 and A2 taken as signed vectors, in every channel
///
/// One unit per texture stage of the device.
class zeTextureFunctionAttr : public zeAttr
{
    ZE_OBJECT(zeTextureFunctionAttr, zeAttr)

public:
    ZE_ENUM(TEXTURE_FUNCTION, kReplace = 0, kModulate = 1, kAdd = 2, kSubtract = 3, kSelect = 4, kPassThrough = 5,
            kModulate2x = 6, kModulate4x = 7, kAddSigned = 8, kAddSigned2x = 9, kAddSmooth = 10,
            kBlendTextureAlpha = 11, kBlendCurrentAlpha = 12, kModulateAlphaAddColor = 13,
            kBlendTextureAlphaPremultiplied = 14, kDotProduct3 = 15)
    /// Which argument setArgument sets.
    ZE_ENUM(TEXTURE_OPERAND, kColorArgument1 = 0, kColorArgument2 = 1, kAlphaArgument1 = 2, kAlphaArgument2 = 3)
    static constexpr std::uint8_t kDefaultArguments[4] = {Gfx::ZE_GFX_TEXTURE_ARGUMENT_TEXTURE,
                                                          Gfx::ZE_GFX_TEXTURE_ARGUMENT_CURRENT,
                                                          Gfx::ZE_GFX_TEXTURE_ARGUMENT_TEXTURE,
                                                          Gfx::ZE_GFX_TEXTURE_ARGUMENT_CURRENT};

    TEXTURE_FUNCTION getFunction() const { return _function; }
    void setFunction(TEXTURE_FUNCTION function) { _function = function; }
    TEXTURE_FUNCTION getAlphaFunction() const { return _alphaFunction; }
    void setAlphaFunction(TEXTURE_FUNCTION function) { _alphaFunction = function; }
    /// Argument `operand` (a TEXTURE_OPERAND), or -1 for an unknown operand.
    std::int32_t getArgument(std::int32_t operand) const;
    /// Sets argument `operand` to a ZE_GFX_TEXTURE_ARGUMENT value (with its modifier bits);
    /// ignored for an unknown operand or a value beyond 255.
    void setArgument(std::int32_t operand, std::int32_t value);
    /// The colour ZE_GFX_TEXTURE_ARGUMENT_CONSTANT reads.
    const Math::zeVec4f& getConstant() const { return _constant; }
    void setConstant(const Math::zeVec4f& color) { _constant = color; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeTextureFunctionAttr_FIELDS(FIELD)                                                             \
    FIELD(TEXTURE_FUNCTION, function, .def(kModulate))                                                  \
    FIELD(TEXTURE_FUNCTION, alphaFunction, .def(kModulate))                                             \
    FIELD(std::uint8_t[4], arguments, .def(kDefaultArguments))                                          \
    FIELD(Math::zeVec4f, constant, .def(Math::zeVec4f(1, 1, 1, 1)))
    ZE_FIELDS(zeTextureFunctionAttr)
};

} // namespace Qel::Attrs
