#pragma once

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeRegistry.h>

#include <type_traits>

namespace Qel::Utils {

/// Reads `key` of `section` as a T from `registry`, or from the process's registry (the one the
/// core object holds) when `registry` is null. True when the key exists and reads as a T;
/// otherwise `value` gets `defaultValue`. With `storeDefault` an absent key is added with the
/// default, so that the registry shows every setting in effect.
template <Core::zeRegistryValueType T>
bool zeGetRegistryValue(Core::zeRegistry* registry, Core::zeRegistry::SectionRef section, const char* key, T& value,
                        const std::type_identity_t<T>& defaultValue, bool storeDefault = false)
{
    Core::zeRegistry* source = registry != nullptr ? registry : Core::ArkCore::get()->getRegistry();
    return source->getValue(section, key, value, defaultValue, storeDefault);
}

} // namespace Qel::Utils
