#pragma once

namespace Qel {

/// Registers every reflective class of the utility library: the stacks, matrix objects, the
/// reference resolver, the data pumps and the typed value objects. Reading a scene file needs
/// the classes it names registered; any class is also registered on first use.
void libZEUtils_arkRegister();

} // namespace Qel
