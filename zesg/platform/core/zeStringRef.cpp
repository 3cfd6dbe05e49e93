/*
 * Interns a text by handing it to the default internal string pool.
 */
#include <zesg/platform/core/zeStringRef.h>

#include <zesg/platform/core/zeInternalStringPool.h>

namespace Qel::Core {

zeStringRef::zeStringRef(const char* text) : _text(zeInternalStringPool::getDefault()->setString(text)) {}

} // namespace Qel::Core
