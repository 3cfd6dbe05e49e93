#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/animation/zeEnbayaStream.h>

namespace Qel::Core {
class zeRegistry;
}

namespace Qel::Sg {

/// Decoding contexts for Enbaya streams, one sub-pool per track count, reused by the animation
/// states that play streams.
///
/// A sub-pool's contexts handed out always occupy the front of its list: allocation takes the
/// first free one (growing the sub-pool by one when all are out) and deallocation swaps the
/// returned context with the last one handed out. A context for n tracks is one raw block of
/// 176 + 96 × n bytes from the pool's memory pool (zeEnbayaContext).
class zeEnbayaContextPool : public Core::zeObject
{
    ZE_OBJECT(zeEnbayaContextPool, Core::zeObject)

public:
    /// The position of the sub-pool for `tracks` tracks, or -1.
    int getPoolIndex(unsigned tracks) const;
    /// The contexts handed out by the sub-pool for `tracks`; -1 when there is none.
    int getAllocatedCount(unsigned tracks) const;
    /// The contexts the sub-pool for `tracks` holds; -1 when there is none.
    int getCapacity(unsigned tracks) const;
    /// Adds an empty sub-pool for `tracks` unless there is one.
    void appendPool(unsigned tracks);
    /// Makes the sub-pool for `tracks` (if needed) hold `count` contexts: new ones are prepared,
    /// free ones beyond the count are freed. Contexts handed out are never freed: the capacity
    /// does not fall below the allocated count. Negative counts are ignored; false when memory
    /// runs out.
    bool setCapacity(unsigned tracks, int count);
    /// For every key of section 7 named "enbayaContextPool" and a number n, whose value is an
    /// integer c, with n >= 0 and c >= 0: setCapacity(n, c). Other keys are skipped; null does
    /// nothing.
    void setCapacityFromRegistry(const Core::zeRegistry* registry);
    /// A context for `tracks` tracks, bound to no stream; null when memory runs out.
    zeEnbayaContext* allocate(unsigned tracks);
    /// Gives `context` (from allocate(tracks)) back; ignored when the sub-pool did not hand it out.
    void deallocate(zeEnbayaContext* context, unsigned tracks);

    void userDeallocateFields() override;

#define zeEnbayaContextPool_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<Core::zePointerListList>, poolList, .construct().notPersistent())              \
    FIELD(zeSmartPointer<Core::zeUnsignedIntList>, boneCountList, .construct().notPersistent())         \
    FIELD(zeSmartPointer<Core::zeUnsignedIntList>, freeIndexList, .construct().notPersistent())
    ZE_FIELDS(zeEnbayaContextPool)

private:
    Core::zePointerList* contextsOf(int pool) const { return _poolList->get(pool); }
};

} // namespace Qel::Sg
