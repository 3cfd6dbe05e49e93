/*
 * Pairs the ZE_OBJECT declaration of zeTrackedElementList with its ZE_DEFINE_OBJECT.
 */
#include <zesg/platform/gfx/zeTrackedElementList.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeTrackedElementList)

} // namespace Qel::Gfx
