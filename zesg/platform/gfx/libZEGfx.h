#pragma once

namespace Qel::Gfx {

/// Registers every reflective class of the graphics layer: visual contexts, capability managers,
/// images and colour tables, vertex, index and length arrays, vertex data streams and tracked
/// elements. Reading a scene file needs the classes it names registered; any class is also
/// registered on first use.
void zeArkRegisterForZEBFiles();

} // namespace Qel::Gfx
