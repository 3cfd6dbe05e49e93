/*
 * Computes morphed vertices on the CPU. blend() gives the result array the vertex count, runs
 * blendOne() for each morph entry and finishes the array once all have succeeded. Streams without
 * a morph entry are not copied.
 */
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>

#include <zesg/platform/core/zeTDataList.h>

#include <algorithm>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMorphedGeometryAttr, zeMorphDataList)
ZE_DEFINE_FIELDS(zeMorphedGeometryAttr)

bool zeMorphedGeometryAttr::blendOne(const zeMorphData& morph, Gfx::zeVertexArray2& result) const
{
    const Gfx::zeVertexData* base = findVertexData(morph.getComponent(), morph.getIndex());
    if (base == nullptr || !base->isConsistent())
        return false;
    Gfx::zeVertexData* target = result.findVertexData(morph.getComponent(), morph.getIndex());
    if (target == nullptr)
        target = result.createVertexData(morph.getComponent(), morph.getIndex());
    if (target == nullptr || !target->isConsistent())
        return false;
    // The casts rely on the stream being three floats, which setComponent() demands.
    const auto* from = static_cast<const Math::zeVec3f*>(base->getData()->getData());
    auto* to = static_cast<Math::zeVec3f*>(target->getData()->getData());
    // The smallest count keeps the blend inside both buffers.
    morph.blend(from, to, std::min({getVertexCount(), base->getVertexCount(), target->getVertexCount()}));
    return true;
}

bool zeMorphedGeometryAttr::blend(Gfx::zeVertexArray2* result) const
{
    // Blending into the own array would overwrite the base, so displacements would pile up with
    // each call.
    if (getVertexArray() == nullptr || result == nullptr || result == getVertexArray() ||
        !result->setVertexCount(getVertexCount()))
        return false;
    // Null entries are skipped; a failure leaves the streams blended so far in the result.
    for (std::int32_t i = 0; i < _morphList->getCount(); ++i)
        if (_morphList->get(i) != nullptr && !blendOne(*_morphList->get(i), *result))
            return false;
    result->finish();
    return true;
}

} // namespace Qel::Attrs
