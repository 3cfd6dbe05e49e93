/*
 * Gathers data pumps into one list and updates them in list order with a common time. Null entries
 * are skipped, and a failed update does not stop the rest.
 */
#include <zesg/platform/utils/zeDataPumpManager.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeDataPumpManager, zeDataPumpInfo)
ZE_DEFINE_FIELDS(zeDataPumpManager)

bool zeDataPumpManager::append(const zeDataPumpInfo* pumps)
{
    return pumps != nullptr && _pumps->concatenate(pumps) == kSuccess;
}

void zeDataPumpManager::update(std::int64_t time)
{
    for (std::int32_t i = 0; i < _pumps->getCount(); ++i)
        if (zeDataPump* pump = _pumps->get(i))
            pump->update(time);
}

} // namespace Qel::Utils
