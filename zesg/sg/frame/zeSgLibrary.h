#pragma once

// The library's entry points: the library object for a loader, the registration of all classes,
// and what a reader of scene files needs registered.

#include <zesg/platform/core/zeReflection.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <span>

namespace Qel {

/// Registers every class of the library, in the library's registration order (parents and
/// dependencies of a class are registered with it, so some come before their turn). A class that
/// is registered already is not registered again.
void libZESg_arkRegister();

/// Marks the library initialised; nothing else.
void _libZESg_Init();

namespace Sg {

/// Registers everything a reader of scene files with scene-graph objects needs: the library's
/// own classes and those of the platform libraries it builds on.
void zeArkRegisterForZEBFiles();

/// True once _libZESg_Init ran or any class of the library was registered.
bool zeIsLibraryInitialized();

/// The arkRegister functions that libZESg_arkRegister calls, in order.
std::span<const Core::zeArkRegisterFunction> zeGetClassRegistrationList();

} // namespace Sg
} // namespace Qel

/// Hands the caller a library object (its one reference is the caller's) that carries
/// Qel::libZESg_arkRegister as its registration function; registers nothing itself.
extern "C" void createLibraryObject(Qel::zeSmartPointer<Qel::Core::zeObject>& library);
