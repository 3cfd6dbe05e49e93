#pragma once

#include <zesg/platform/core/zeObject.h>

namespace Qel::Sg {

/// The value of a user info property; subclasses hold the data.
class zePropertyValue : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zePropertyValue, Core::zeObject)
};

} // namespace Qel::Sg
