/*
 * Turns the morph weights at a given time into the active targets of the drawing attribute. The
 * sequence, if set, writes the coefficient list first; the list is then filtered into target
 * numbers, and each morph data receives the surviving weights with those numbers.
 */
#include <zesg/sg/deform/zeMorphInstance2.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cmath>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMorphInstance2, Core::zeFloatList, Core::zeIntList, zeMorphSequence, Attrs::zeMorphedGeometryAttr)
ZE_DEFINE_FIELDS(zeMorphInstance2)

void zeMorphInstance2::update(std::int64_t ns)
{
    if (_morphSequence != nullptr)
        _morphSequence->update(_coefficient.get(), ns);
    updateCoefficientList();
}

void zeMorphInstance2::updateCoefficientList()
{
    if (_coefficient == nullptr || _nonNullCoefficientIndex == nullptr)
        return;
    Core::zeIntList& active = *_nonNullCoefficientIndex;
    active.setCount(0);
    for (std::int32_t i = 0; i < _coefficient->getCount(); ++i)
        if (std::fabs(_coefficient->get(i)) > kNullWeight)
            active.append(i);
    const Attrs::zeMorphDataList* morphs = _morphGeometry != nullptr ? _morphGeometry->getMorphList() : nullptr;
    if (morphs == nullptr)
        return;
    const std::int32_t k = active.getCount();
    for (std::int32_t m = 0; m < morphs->getCount(); ++m)
    {
        Attrs::zeMorphData* morph = morphs->get(m);
        // The active count has to be accepted before slots are written; a morph data that refuses
        // k is skipped and the others still get their weights.
        if (morph == nullptr || !morph->setActiveWeightCount(k))
            continue;
        for (std::int32_t j = 0; j < k; ++j)
            morph->setActiveWeight(j, _coefficient->get(active.get(j)), active.get(j));
    }
}

} // namespace Qel::Sg
