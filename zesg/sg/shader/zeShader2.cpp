/*
 * Clears the configured flag on reset and on fresh creation, so that configureRequired answers
 * true and configuration runs again.
 */
#include <zesg/sg/shader/zeShader2.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShader2)
ZE_DEFINE_FIELDS(zeShader2)

void zeShader2::update(zeCommonTraversal*) {}

void zeShader2::reset()
{
    _configured = false;
}

void zeShader2::userInstantiate(bool fromFileOrCopy)
{
    zeGroup::userInstantiate(fromFileOrCopy);
    if (!fromFileOrCopy)
        reset();
}

} // namespace Qel::Sg
