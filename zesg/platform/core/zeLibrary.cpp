/*
 * Runs the registration function that a library object holds; false means none was set, and each
 * further call runs it again.
 */
#include <zesg/platform/core/zeLibrary.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeLibrary)
ZE_DEFINE_FIELDS(zeLibrary)

bool zeLibrary::registerClasses() const
{
    zeArkRegisterFunction function = getRegisterFunction();
    if (function == nullptr)
        return false;
    function();
    return true;
}

} // namespace Qel::Core
