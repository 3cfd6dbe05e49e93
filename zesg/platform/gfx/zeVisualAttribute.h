#pragma once

#include <zesg/platform/core/zeObject.h>

namespace Qel::Gfx {

class zeVisualContext;

/// Anything a visual context can apply. The render attributes of the attribute library derive
/// from it: the graphics layer sits below that library and reaches attributes only through this
/// base, so the two link in one direction.
class zeVisualAttribute : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeVisualAttribute, Core::zeObject)

public:
    /// Applies the attribute to `context`: by default the attribute hands itself to the context's
    /// applyAttribute. Containers of attributes (display lists, render lists, geometry sets) apply
    /// what they contain instead.
    virtual void apply(zeVisualContext* context);
};

} // namespace Qel::Gfx
