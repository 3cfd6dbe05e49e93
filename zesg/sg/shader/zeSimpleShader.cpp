/*
 * Joins pass data, a processor, a pass mask and data pumps into one shader that leaves the real
 * work to the processor. configure runs the processor first, then sizes the mask and gathers the
 * pumps from the data it left behind. Each frame, update advances the pumps and shade hands over
 * the drawing, during which the default processor asks getPassState about each pass.
 */
#include <zesg/sg/shader/zeSimpleShader.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSimpleShader, zeShaderData, zeShaderProcessor, Core::zeBitMask, Utils::zeDataPumpManager)
ZE_DEFINE_FIELDS(zeSimpleShader)

bool zeSimpleShader::configureRequired()
{
    if (!_configured)
        return true;
    return _processor != nullptr && _processor->configureRequired(this);
}

bool zeSimpleShader::configure(Gfx::zeCapabilityManager* capabilities)
{
    // The old manager is dropped first, so that after a failed configuration, or with data that
    // has no pumps, update no longer drives pumps of the previous data.
    _dataPumpManager = nullptr;
    _configured = _processor != nullptr && _shaderData != nullptr && _processor->configure(this, capabilities);
    // The processor may have replaced the data.
    if (_configured && _shaderData != nullptr)
    {
        growPassMask(_shaderData->getPassCount());
        makeDataPumpManager();
    }
    return _configured;
}

void zeSimpleShader::makeDataPumpManager()
{
    const Utils::zeDataPumpInfo* pumps = _shaderData->getDataPumps();
    if (pumps == nullptr || pumps->getCount() == 0)
        return;
    _dataPumpManager.adopt(Utils::zeDataPumpManager::_instantiateFromPool(getMemoryPool()));
    if (_dataPumpManager != nullptr)
        _dataPumpManager->append(pumps);
}

void zeSimpleShader::update(zeCommonTraversal* traversal)
{
    // The pumps run before the processor, so its update sees the values of this frame rather than
    // the last.
    if (_dataPumpManager != nullptr)
        _dataPumpManager->update(traversal->getTimeAsLong());
    if (_processor != nullptr)
        _processor->update(this, traversal);
}

ZE_TRAVERSAL_RETURN zeSimpleShader::shade(zeCommonTraversal* traversal)
{
    return _processor != nullptr ? _processor->shade(this, traversal) : ZE_TRAVERSAL_CONTINUE;
}

bool zeSimpleShader::growPassMask(std::int32_t count)
{
    if (_passMask == nullptr)
        _passMask.adopt(Core::zeBitMask::_instantiateFromPool(getMemoryPool()));
    if (_passMask == nullptr)
        return false;
    const std::int32_t old = _passMask->getBitCount();
    // The mask never shrinks here and existing bits keep their state, so a pass that was switched
    // off stays off when the shader is configured again. Growing from 2 to 4 bits sets only bits 2
    // and 3.
    if (count <= old)
        return true;
    if (_passMask->setBitCount(count) != kSuccess)
        return false;
    for (std::int32_t bit = old; bit < count; ++bit)
        _passMask->setBit(bit);
    return true;
}

void zeSimpleShader::setPassState(std::int32_t pass, bool on)
{
    // The largest int32 is refused because pass + 1 would overflow. Disabling pass 5 on a 2-bit
    // mask grows it to 6 bits, sets bits 2 to 5 and then clears bit 5.
    if (pass < 0 || pass == std::numeric_limits<std::int32_t>::max() || !growPassMask(pass + 1))
        return;
    if (on)
        _passMask->setBit(pass);
    else
        _passMask->clearBit(pass);
}

bool zeSimpleShader::getPassState(std::int32_t pass) const
{
    // Answering true without a mask agrees with growPassMask, which sets the bits it adds: a pass
    // is on until it is switched off.
    if (_passMask == nullptr || pass >= _passMask->getBitCount())
        return true;
    return _passMask->isBitSet(pass);
}

} // namespace Qel::Sg
