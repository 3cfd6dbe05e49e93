#pragma once

#include <zesg/sg/shader/zeShaderProcessor.h>

namespace Qel::Sg {

/// The processor of an interpreted shader before its description is read: configuring asks the
/// data's factory to build the shader, then hands over to the processor the factory installed.
class zeInterpretedShaderProcessor : public zeShaderProcessor
{
    ZE_OBJECT(zeInterpretedShaderProcessor, zeShaderProcessor)

public:
    /// Builds `shader` through the factory of its zeInterpretedShaderData, then configures it
    /// with the installed processor (as a plain processor when the factory left an interpreting
    /// one). False without such data or factory, or when either step fails (the shader then has
    /// the factory's single empty pass).
    bool configure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities) override;
};

} // namespace Qel::Sg
