#pragma once

#include <zesg/platform/attrs/zeAttr.h>

#include <cstdint>
#include <vector>

namespace Qel::Attrs {

/// Supplies the default attribute of each attribute class and unit: the state a stack stands for
/// while nothing is pushed on it. The first request for (class, unit) makes the default; every
/// later request returns that same object, so defaults can be compared by identity. Asking for
/// a known default allocates nothing.
class zeAttrDefaultManager : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeAttrDefaultManager, Core::zeObject)

public:
    /// The default of `attrClass` (a concrete attribute class) at `unit`; null for another class,
    /// a unit outside 0..65535, or when no attribute can be made.
    zeAttr* getDefaultAttr(const Core::zeMetaObject* attrClass, std::int32_t unit);
    /// Forgets every default made so far (the next requests make new ones).
    void releaseDefaults() { _defaults.clear(); }

protected:
    /// A new attribute of `attrClass` at `unit` for a default; the caller owns it.
    virtual zeAttr* createDefaultAttr(Core::zeMetaObject* attrClass, std::int32_t unit) = 0;
    /// Calls `visit` with every default made so far.
    template <class Visit>
    void forEachDefault(Visit visit)
    {
        for (std::vector<zeSmartPointer<zeAttr>>& units : _defaults)
            for (zeSmartPointer<zeAttr>& attribute : units)
                if (attribute)
                    visit(attribute.get());
    }

private:
    // By class index, then by unit.
    std::vector<std::vector<zeSmartPointer<zeAttr>>> _defaults;
};

} // namespace Qel::Attrs
