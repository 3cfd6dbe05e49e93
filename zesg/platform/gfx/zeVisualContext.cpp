#include <zesg/platform/gfx/zeVisualContext.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVisualContext)

namespace {

// Not counted: the current context is whatever the application made current and still holds.
zeVisualContext* currentContext = nullptr;

} // namespace

void zeVisualContext::makeCurrent()
{
    currentContext = this;
}

zeVisualContext* zeVisualContext::findVisualContext()
{
    return currentContext;
}

void zeVisualContext::userRelease()
{
    if (currentContext == this)
        currentContext = nullptr;
    zeObject::userRelease();
}

} // namespace Qel::Gfx
