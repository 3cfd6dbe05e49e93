/*
 * Programs the combiners of the active texture unit from one texture function attribute. The
 * function is looked up as a recipe, which names the combine mode, the scale of the result and the
 * argument behind each of up to three sources. setCombiner writes a recipe for colour and then one
 * for alpha, resolving each argument into a source and an operand. Bits for what had to be
 * replaced are gathered on the way and returned. The caller must have made the unit active.
 */
#include <zesg/platform/gl/zeGLTextureCombiner.h>

#include <zesg/platform/gl/zeGLApi.h>

namespace Qel::Gfx {

namespace {

using Function = Attrs::zeTextureFunctionAttr;

/// A combine source in a recipe: argument 1 or 2 of the function, read as its alpha and/or
/// complemented on top of the argument's own modifiers.
struct Source
{
    // Index into the two arguments, so 0 is argument 1. The default of -1 marks a source the mode
    // does not read, which is what entries left out of a recipe get.
    std::int8_t argument = -1;
    bool asAlpha = false;
    bool complement = false;
};

/// How a function maps onto one combiner (colour or alpha).
struct Recipe
{
    GLenum mode;
    // Multiplier on the combined result; OpenGL accepts only 1, 2 and 4.
    GLfloat scale;
    Source sources[3];
};

constexpr Source kA1{0, false, false};
constexpr Source kA2{1, false, false};

// A function without a case of its own ends as a plain modulate, like kModulate. kAddSmooth comes
// out as a2 × (1 − a1) + a1, so 0.5 and 0.5 give 0.75.
Recipe recipeOf(Function::TEXTURE_FUNCTION function)
{
    switch (function)
    {
    case Function::kReplace:
    case Function::kSelect: return {GL_REPLACE, 1, {kA1}};
    case Function::kPassThrough: return {GL_REPLACE, 1, {kA2}};
    case Function::kModulate2x: return {GL_MODULATE, 2, {kA1, kA2}};
    case Function::kModulate4x: return {GL_MODULATE, 4, {kA1, kA2}};
    case Function::kAdd: return {GL_ADD, 1, {kA1, kA2}};
    case Function::kSubtract: return {GL_SUBTRACT, 1, {kA1, kA2}};
    case Function::kAddSigned: return {GL_ADD_SIGNED, 1, {kA1, kA2}};
    case Function::kAddSigned2x: return {GL_ADD_SIGNED, 2, {kA1, kA2}};
    // MODULATE_ADD is source 0 × source 2 + source 1; INTERPOLATE blends 0 and 1 by source 2.
    case Function::kAddSmooth: return {GL_MODULATE_ADD_ATI, 1, {kA2, kA1, {0, false, true}}};
    // The third source weights the first: the alpha of argument 1 here, that of argument 2 in the
    // next case. Arguments of 0.8 and 0.2 at alpha 0.25 give 0.8 × 0.25 + 0.2 × 0.75 = 0.35.
    case Function::kBlendTextureAlpha: return {GL_INTERPOLATE, 1, {kA1, kA2, {0, true, false}}};
    case Function::kBlendCurrentAlpha: return {GL_INTERPOLATE, 1, {kA1, kA2, {1, true, false}}};
    case Function::kModulateAlphaAddColor: return {GL_MODULATE_ADD_ATI, 1, {{0, true, false}, kA1, kA2}};
    // Gives argument 2 × (1 − alpha of argument 1) + argument 1; argument 1 is not multiplied by
    // its alpha, since it is taken to hold that product already.
    case Function::kBlendTextureAlphaPremultiplied: return {GL_MODULATE_ADD_ATI, 1, {kA2, kA1, {0, true, true}}};
    case Function::kDotProduct3: return {GL_DOT3_RGBA, 1, {kA1, kA2}};
    case Function::kModulate: break;
    }
    return {GL_MODULATE, 1, {kA1, kA2}};
}

// The low four bits choose the source; the mask removes the modifier bits, which operandOf reads.
// Values without a case take the previous unit's result. Bits are only added to shortfall, so
// those of earlier sources stay.
GLenum sourceOf(std::int32_t argument, unsigned& shortfall)
{
    switch (argument & 15)
    {
    case ZE_GFX_TEXTURE_ARGUMENT_TEXTURE: return GL_TEXTURE;
    case ZE_GFX_TEXTURE_ARGUMENT_DIFFUSE: return GL_PRIMARY_COLOR;
    case ZE_GFX_TEXTURE_ARGUMENT_SPECULAR: shortfall |= zeGLTextureCombiner::kSpecularArgument; return GL_PRIMARY_COLOR;
    case ZE_GFX_TEXTURE_ARGUMENT_CONSTANT: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

GLenum operandOf(std::int32_t argument, const Source& source, bool alphaCombiner)
{
    // The alpha combiner accepts only alpha operands, so the replicate bit makes no difference
    // there.
    const bool alpha = alphaCombiner || source.asAlpha || (argument & ZE_GFX_TEXTURE_ARGUMENT_ALPHA_REPLICATE) != 0;
    // Complementing a complemented argument gives the argument back.
    const bool complement = source.complement != ((argument & ZE_GFX_TEXTURE_ARGUMENT_COMPLEMENT) != 0);
    if (alpha)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

constexpr GLenum kColorSources[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
constexpr GLenum kColorOperands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
constexpr GLenum kAlphaSources[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
constexpr GLenum kAlphaOperands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};

/// Sets one combiner from `recipe` with the two arguments of that combiner.
unsigned setCombiner(const Recipe& recipe, const std::int32_t arguments[2], bool alphaCombiner)
{
    unsigned shortfall = zeGLTextureCombiner::kNone;
    glTexEnvi(GL_TEXTURE_ENV, alphaCombiner ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, static_cast<GLint>(recipe.mode));
    glTexEnvf(GL_TEXTURE_ENV, alphaCombiner ? GL_ALPHA_SCALE : GL_RGB_SCALE, recipe.scale);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Source& source = recipe.sources[i];
        // A skipped source keeps what an earlier function left in it, which has no effect because
        // this mode does not read it.
        if (source.argument < 0)
            continue;
        const std::int32_t argument = arguments[source.argument];
        glTexEnvi(GL_TEXTURE_ENV, (alphaCombiner ? kAlphaSources : kColorSources)[i],
                  static_cast<GLint>(sourceOf(argument, shortfall)));
        glTexEnvi(GL_TEXTURE_ENV, (alphaCombiner ? kAlphaOperands : kColorOperands)[i],
                  static_cast<GLint>(operandOf(argument, source, alphaCombiner)));
    }
    return shortfall;
}

} // namespace

unsigned zeGLTextureCombiner::apply(const Attrs::zeTextureFunctionAttr& function)
{
    // The combiner settings below count only while the unit is in this environment mode.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const Math::zeVec4f& color = function.getConstant();
    const GLfloat constant[4] = {color.x, color.y, color.z, color.w};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    const std::int32_t colorArguments[2] = {function.getArgument(Function::kColorArgument1),
                                            function.getArgument(Function::kColorArgument2)};
    const std::int32_t alphaArguments[2] = {function.getArgument(Function::kAlphaArgument1),
                                            function.getArgument(Function::kAlphaArgument2)};
    unsigned shortfall = setCombiner(recipeOf(function.getFunction()), colorArguments, false);
    // A colour dot product fills alpha too; the alpha combiner has no dot product of its own.
    if (function.getFunction() == Function::kDotProduct3)
        return shortfall;
    Recipe alpha = recipeOf(function.getAlphaFunction());
    // The recipe holds both plain arguments at scale 1, so changing the mode alone turns it into
    // their product.
    if (alpha.mode == GL_DOT3_RGBA)
    {
        alpha.mode = GL_MODULATE;
        shortfall |= kAlphaDotProduct;
    }
    return shortfall | setCombiner(alpha, alphaArguments, true);
}

} // namespace Qel::Gfx
