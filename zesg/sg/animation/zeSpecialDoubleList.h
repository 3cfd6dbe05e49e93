#pragma once

#include <zesg/platform/core/zeTDataList.h>

namespace Qel::Sg {

/// A list of 64-bit floats under a name of its own, as scene files store it (the times of time
/// switches, for one).
class zeSpecialDoubleList : public Core::zeDoubleList
{
    ZE_OBJECT(zeSpecialDoubleList, Core::zeDoubleList)
};

} // namespace Qel::Sg
