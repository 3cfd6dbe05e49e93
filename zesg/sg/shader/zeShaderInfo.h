#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/sg/shader/zeShaderFactory.h>

namespace Qel::Sg {

/// The registered shader factories. One instance, named "shaderInfo", sits in the system
/// directory of the scene-file resource while the class is registered; scene files refer to
/// the factories it lists by name instead of storing them.
class zeShaderInfo : public Core::zeInfo
{
    ZE_OBJECT(zeShaderInfo, Core::zeInfo)

public:
    static constexpr const char* kInfoName = "shaderInfo";

    /// The instance in the system directory, or null when the class is not registered.
    static zeShaderInfo* getSystemShaderInfo();

    zeShaderFactoryList* getFactoryList() const { return _factoryList.get(); }
    /// The registered factory named `name`, else the one named "empty", else null.
    zeShaderFactory* findFactory(const char* name) const;

    /// The same as findFactory.
    void* resolve(const char* name, Core::zeDirectory* directory) override;
    /// For a registered factory not in PERSISTENT_CACHE mode: publishes it in `directory` by
    /// its name and returns true, so a file refers to it by name; false for anything else.
    bool attemptResolve(Core::zeDirectory* directory, void* object) override;

    static void arkRegisterUser();

#define zeShaderInfo_FIELDS(FIELD) FIELD(zeSmartPointer<zeShaderFactoryList>, factoryList, .construct())
    ZE_FIELDS(zeShaderInfo)
};

} // namespace Qel::Sg
