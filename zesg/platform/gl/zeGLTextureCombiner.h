#pragma once

#include <zesg/platform/attrs/zeTextureFunctionAttr.h>

namespace Qel::Gfx {

/// Texture functions on OpenGL's combiners: every function of zeTextureFunctionAttr maps to one
/// combine mode (the three that add a product to an argument need the ATI combine3 extension,
/// which the Mesa drivers have), arguments to combine sources and their modifier bits to
/// operands.
namespace zeGLTextureCombiner {

/// What could not be mapped exactly.
enum Shortfall : unsigned
{
    kNone = 0,
    /// The specular colour is no combine source: the diffuse colour stood in for it.
    kSpecularArgument = 1,
    /// A dot product in the alpha function alone: alpha was modulated instead.
    kAlphaDotProduct = 2
};

/// Makes `function` the combining function of the active texture unit; returns the shortfalls
/// (bits of Shortfall).
unsigned apply(const Attrs::zeTextureFunctionAttr& function);

} // namespace zeGLTextureCombiner

} // namespace Qel::Gfx
