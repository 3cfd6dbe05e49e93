/*
 * Defines the object support of zeTransformSource, whose own transform() and reset() do nothing.
 */
#include "sg/animation/zeTransformSource.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformSource)

void zeTransformSource::transform(const Math::zeMatrix44f&) {}

void zeTransformSource::reset() {}

} // namespace Qel::Sg
