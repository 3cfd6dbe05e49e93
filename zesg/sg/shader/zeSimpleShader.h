#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/utils/zeDataPumpManager.h>
#include <zesg/sg/shader/zeShader2.h>
#include <zesg/sg/shader/zeShaderData.h>
#include <zesg/sg/shader/zeShaderProcessor.h>

#include <cstdint>

namespace Qel::Sg {

/// The general-purpose configurable shader: its passes are a zeShaderData, its behaviour a
/// zeShaderProcessor (configuration, per-frame update, drawing), its pass mask switches passes
/// on and off, and the data's pumps animate values once per frame.
///
/// Every new shader has data, a default processor and a mask; the handlers also cope with a file
/// that removed any of them (the shader then draws as a plain group).
class zeSimpleShader : public zeShader2
{
    ZE_OBJECT(zeSimpleShader, zeShader2)

public:
    /// Replaces the pass data (taking a reference).
    virtual void setShaderData(zeShaderData* data) { _shaderData = data; }
    /// Replaces the processor (taking a reference).
    virtual void setShaderProcessor(zeShaderProcessor* processor) { _processor = processor; }

    zeShaderData* getShaderData() const { return _shaderData.get(); }
    zeShaderProcessor* getShaderProcessor() const { return _processor.get(); }
    Core::zeBitMask* getPassMask() const { return _passMask.get(); }
    /// The data-pump manager made by the last configuration, or null.
    Utils::zeDataPumpManager* getDataPumpManager() const { return _dataPumpManager.get(); }

    /// True when not configured, else what the processor says.
    bool configureRequired() override;
    /// Configures through the processor; when that succeeds, grows the pass mask to the data's
    /// pass count (new passes enabled) and gathers the data's pumps in a new manager. False
    /// without data or processor, or when the processor fails.
    bool configure(Gfx::zeCapabilityManager* capabilities) override;
    /// Updates the data pumps with the traversal's time, then lets the processor update.
    void update(zeCommonTraversal* traversal) override;
    /// The processor's shade; CONTINUE, drawing nothing, without a processor.
    ZE_TRAVERSAL_RETURN shade(zeCommonTraversal* traversal) override;

    /// Enables or disables `pass`, growing the mask (new passes enabled) when needed; a negative
    /// pass or no memory changes nothing.
    void setPassState(std::int32_t pass, bool on);
    /// True for a pass beyond the mask.
    bool getPassState(std::int32_t pass) const;

#define zeSimpleShader_FIELDS(FIELD)                                                                    \
    FIELD(zeSmartPointer<zeShaderData>, shaderData, .construct())                                       \
    FIELD(zeSmartPointer<zeShaderProcessor>, processor, .construct())                                   \
    FIELD(zeSmartPointer<Core::zeBitMask>, passMask, .construct())                                      \
    FIELD(zeSmartPointer<Utils::zeDataPumpManager>, dataPumpManager, .notPersistent())
    ZE_FIELDS(zeSimpleShader)

private:
    /// Grows the mask to `count` bits, setting the new ones.
    bool growPassMask(std::int32_t count);
    void makeDataPumpManager();
};

} // namespace Qel::Sg
