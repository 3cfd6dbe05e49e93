#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectStringMap.h>
#include <zesg/sg/shader/zeShaderFactory.h>
#include <zesg/sg/shader/zeTransientShaderData.h>

namespace Qel::Sg {

/// The data of an interpreted shader: the factory that builds its passes and the application's
/// values by name. The mappings hold the interface parameters the description reads
/// (`userValue`), data pumps that animate them (under the parameter's name followed by
/// "_dataPump") and, while the shader is configured, the shader's own child list under
/// "shader_childList". Scene files store a registered factory by name.
class zeInterpretedShaderData : public zeTransientShaderData
{
    ZE_OBJECT(zeInterpretedShaderData, zeTransientShaderData)

public:
    zeShaderFactory* getFactory() const { return _factory.get(); }
    /// Takes a reference on `factory`.
    void setFactory(zeShaderFactory* factory) { _factory = factory; }
    Core::zeObjectStringMap* getObjectMappings() const { return _objectMappings.get(); }

#define zeInterpretedShaderData_FIELDS(FIELD)                                                           \
    FIELD(zeSmartPointer<zeShaderFactory>, factory)                                                     \
    FIELD(zeSmartPointer<Core::zeObjectStringMap>, objectMappings, .construct())
    ZE_FIELDS(zeInterpretedShaderData)
};

} // namespace Qel::Sg
