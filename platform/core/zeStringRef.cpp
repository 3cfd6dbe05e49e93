/*
 * Takes its text from the default string pool, not the caller's pointer.
 */
#include "platform/core/zeStringRef.h"

#include "platform/core/zeInternalStringPool.h"

namespace Qel::Core {

zeStringRef::zeStringRef(const char* text) : _text(zeInternalStringPool::getDefault()->setString(text)) {}

} // namespace Qel::Core
