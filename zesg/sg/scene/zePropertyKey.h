#pragma once

#include <zesg/platform/core/zeObject.h>

namespace Qel::Sg {

/// The key of a user info property. Keys are ordered (for the sorted user info) and compared
/// field by field (for the simple one).
class zePropertyKey : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zePropertyKey, Core::zeObject)

public:
    /// True when `other` is a key this one can be ordered against meaningfully.
    virtual bool isHashableWith(const zePropertyKey* other) const = 0;
    /// -1, 0 or 1 as this key sorts before, with or after `other`.
    virtual int compare(const zePropertyKey* other) const = 0;
};

} // namespace Qel::Sg
