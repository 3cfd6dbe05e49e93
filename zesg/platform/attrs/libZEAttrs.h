#pragma once

namespace Qel {

/// Registers every reflective class of the render-attribute library, in a fixed order: the
/// attribute bases and lists, the attributes, the geometry, the default managers. The attribute
/// classes receive their class indices in registration order. Reading a scene file needs the
/// classes it names registered; any class is also registered on first use.
void libZEAttrs_arkRegister();

} // namespace Qel
