#include <zesg/sg/animation/zeTransformSource.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformSource)

void zeTransformSource::transform(const Math::zeMatrix44f&) {}

void zeTransformSource::reset() {}

} // namespace Qel::Sg
