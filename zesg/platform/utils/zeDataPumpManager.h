#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/utils/zeDataPump.h>

#include <cstdint>

namespace Qel::Utils {

/// Updates a set of data pumps together with one time, once per frame (a shader's pumps with the
/// traversal's time).
class zeDataPumpManager : public Core::zeObject
{
    ZE_OBJECT(zeDataPumpManager, Core::zeObject)

public:
    /// Adds the pumps of `pumps`, in order, sharing them; false for a null list or when out of
    /// memory.
    bool append(const zeDataPumpInfo* pumps);
    /// Updates every pump with `time`, in order.
    void update(std::int64_t time);
    zeDataPumpInfo* getPumps() const { return _pumps; }

#define zeDataPumpManager_FIELDS(FIELD) FIELD(zeSmartPointer<zeDataPumpInfo>, pumps, .construct())
    ZE_FIELDS(zeDataPumpManager)
};

} // namespace Qel::Utils
