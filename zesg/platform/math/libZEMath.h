#pragma once

namespace Qel {

/// Registers every reflective class of the math library: the vector and matrix fields, the
/// volumes, rays and the typed lists. Reading a scene file needs the classes it names
/// registered; any class is also registered on first use.
void libZEMath_arkRegister();

} // namespace Qel
