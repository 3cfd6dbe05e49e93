#include <zesg/sg/shader/zeInterpretedShaderProcessor.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeSimpleShader.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeInterpretedShaderProcessor)

bool zeInterpretedShaderProcessor::configure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities)
{
    auto* data = shader != nullptr ? zeInterpretedShaderData::dynamicCast(shader->getShaderData()) : nullptr;
    if (data == nullptr || data->getFactory() == nullptr)
        return false;
    // The factory resets the shader, which replaces this processor: keep it alive until done.
    zeSmartPointer<zeInterpretedShaderProcessor> self(this);
    zeSmartPointer<zeShaderFactory> factory(data->getFactory());
    if (!factory->configureShader(shader, data, capabilities))
        return false;
    zeShaderProcessor* installed = shader->getShaderProcessor();
    if (installed == nullptr)
        return false;
    // A factory that installs no processor of its own (the base factory resets the shader, which
    // puts an interpreting processor back) leaves the passes to the plain processor's rules;
    // asking the interpreting one again would build the shader for ever.
    if (dynamicCast(installed) != nullptr)
        return installed->zeShaderProcessor::configure(shader, capabilities);
    return installed->configure(shader, capabilities);
}

} // namespace Qel::Sg
