#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// The base of the attributes that switch one piece of device state on or off (blending, depth
/// test, lighting...). Off by default unless a class turns its default on.
class zeEnableAttr : public zeAttr
{
    ZE_ABSTRACT_OBJECT(zeEnableAttr, zeAttr)

public:
    bool isEnabled() const { return _enable; }
    void setEnable(bool enable) { _enable = enable; }

#define zeEnableAttr_FIELDS(FIELD) FIELD(bool, enable)
    ZE_FIELDS(zeEnableAttr)

protected:
    /// For the user hook of a class whose state is on by default: gives `attrClass` its own copy
    /// of the inherited `_enable` field, defaulting to true.
    static void enableByDefault(Core::zeMetaObject* attrClass);
};

} // namespace Qel::Attrs
