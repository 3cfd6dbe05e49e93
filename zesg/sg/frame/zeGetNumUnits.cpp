/*
 * Answers how many units an attribute type takes and whether bump dot products are disabled. Both
 * answers draw on one cached settings record, filled from the registry by whichever function needs
 * it first. Lights and unknown types are answered without touching the registry.
 */
#include <zesg/sg/frame/zeGetNumUnits.h>

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>

namespace Qel::Sg {

namespace {

struct UnitSettings
{
    std::int32_t maxLightStateCount = -1;  ///< -1 until the registry was read
    bool disableBumpDotProduct = false;
};

UnitSettings& settings()
{
    static UnitSettings cached;
    // The count doubles as the "already read" mark, so both values must be read in this one block;
    // a stored count of 0 or more skips it.
    if (cached.maxLightStateCount < 0)
    {
        Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kSceneGraphSection, "maxLightStateCount",
                                  cached.maxLightStateCount, 256, true);
        Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kSceneGraphSection, "disableBumpDotProduct",
                                  cached.disableBumpDotProduct, false);
        // A negative count in the settings would read as "not read yet" for ever.
        if (cached.maxLightStateCount < 0)
            cached.maxLightStateCount = 0;
    }
    return cached;
}

} // namespace

std::int32_t zeGetNumUnits(const Core::zeMetaObject* attributeType)
{
    if (attributeType == nullptr)
        return 0;
    // Descriptors are compared by address, without a walk through base classes.
    if (attributeType == Attrs::zeLightAttr::getClassMetaSafe())
        return 1;
    if (attributeType == Attrs::zeLightStateAttr::getClassMetaSafe())
        return settings().maxLightStateCount;
    return 0;
}

bool zeIsBumpDotProductDisabled()
{
    return settings().disableBumpDotProduct;
}

} // namespace Qel::Sg
