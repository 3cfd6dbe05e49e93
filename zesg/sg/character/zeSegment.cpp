/*
 * Registers the segment class, which adds no behaviour of its own.
 */
#include <zesg/sg/character/zeSegment.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSegment)

} // namespace Qel::Sg
