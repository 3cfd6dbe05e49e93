/*
 * Copies the output of a value source into a named field of a target object. configure accepts
 * only a pair of fields that canDrive finds compatible and stores the objects and the name; update
 * then finds the fields through bind, advances the source and copies its value. The fields found
 * are kept between updates and looked up again only when a class or the name differs.
 */
#include <zesg/platform/utils/zeDataPump.h>

#include <zesg/platform/core/zeCopyContext.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeValueMetaField.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeDataPump, zeDataPumpInterface)
ZE_DEFINE_FIELDS(zeDataPump)
ZE_DEFINE_OBJECT(zeDataPumpInfo, zeDataPump)

bool zeDataPump::canDrive(const Core::zeMetaField* output, const Core::zeMetaField* destination)
{
    if (output == nullptr || destination == nullptr || output->getMeta() != destination->getMeta())
        return false;
    switch (destination->getKind())
    {
    case Core::kZEFieldValue:
    case Core::kZEFieldEnum:
    {
        // The casts rest on the kind tested by the switch, which holds for both fields because
        // their field classes were found equal above.
        const auto* from = static_cast<const Core::zeValueMetaField*>(output);
        const auto* to = static_cast<const Core::zeValueMetaField*>(destination);
        return from->getScalarType() == to->getScalarType() && from->getScalarCount() == to->getScalarCount();
    }
    case Core::kZEFieldString:
        return true;
    default:
        return false;
    }
}

bool zeDataPump::configure(zeDataPumpInterface* pump, Core::zeObject* target, const char* destination)
{
    if (pump == nullptr || target == nullptr ||
        !canDrive(pump->getOutputField(), target->getMeta()->getMetaField(destination)))
        return false;
    _pump = pump;
    _target = target;
    _destination = Core::zeStringRef(destination);
    return true;
}

bool zeDataPump::bind()
{
    if (_pump == nullptr || _target == nullptr)
        return false;
    // Compares classes, not objects, so another target of the same class reuses the fields. The
    // first call always looks them up, as the bound classes start null.
    if (_pump->getMeta() != _boundPumpClass || _target->getMeta() != _boundTargetClass ||
        !(_destination == _boundDestination))
    {
        _boundPumpClass = _pump->getMeta();
        _boundTargetClass = _target->getMeta();
        _boundDestination = _destination;
        _outputField = _pump->getOutputField();
        _destinationField = _target->getMeta()->getMetaField(_destination.c_str());
        // A mismatch is remembered as a null field, so later updates fail at once until a class or
        // the name changes.
        if (!canDrive(_outputField, _destinationField))
            _destinationField = nullptr;
    }
    return _destinationField != nullptr;
}

bool zeDataPump::update(std::int64_t time)
{
    if (!bind())
        return false;
    // The source must be brought to the new time before the copy, or the target would get the
    // previous value.
    _pump->update(time);
    Core::zeCopyMap copies;
    Core::zeCopyContext context{Core::kZECopyShallow, &copies};
    _destinationField->copyValue(_target, _destinationField->locate(_target.get()),
                                 _outputField->locate(_pump.get()), context);
    _destinationField->notifyChanged(_target);
    return true;
}

} // namespace Qel::Utils
