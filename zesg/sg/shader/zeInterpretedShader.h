#pragma once

#include <zesg/sg/shader/zeSimpleShader.h>

namespace Qel::Sg {

/// A simple shader whose passes and processor come from a shader description: its data is a
/// zeInterpretedShaderData naming the factory, and until it is configured its processor is a
/// zeInterpretedShaderProcessor that has the factory build it. The processor is never stored:
/// the description is the shader's stored form, so a shader read from a file builds itself on
/// its first draw. Resetting it puts the interpreting processor back, so the next draw builds
/// it again (for another device, say).
class zeInterpretedShader : public zeSimpleShader
{
    ZE_OBJECT(zeInterpretedShader, zeSimpleShader)

public:
    /// Installs a new interpreting processor, clears the configuration and empties the pass
    /// mask.
    void reset() override;
    /// A shader read from a file has no processor: it gets the interpreting one.
    void postFileRead() override;

    /// The inherited processor field as this class changed it: not made with the shader, not
    /// stored.
    static inline Core::zeObjectRefMetaField* k_processor = nullptr;
    static void arkRegisterUser();
};

} // namespace Qel::Sg
