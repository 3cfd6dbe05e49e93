/*
 * Registers the string key class and orders its keys: compare gives -1, 0 or 1, by string between
 * string keys and by class name against other classes.
 */
#include <zesg/sg/scene/zeStringKey.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeStringKey)
ZE_DEFINE_FIELDS(zeStringKey)

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// strcmp compares as unsigned characters.
int compareStrings(const char* a, const char* b)
{
    // With a null and b set this gives 0 - 1 = -1; two nulls give 0.
    if (a == nullptr || b == nullptr)
        return (a != nullptr) - (b != nullptr);
    return sign(std::strcmp(a, b));
}

} // namespace

bool zeStringKey::isHashableWith(const zePropertyKey* other) const
{
    return other != nullptr && other->getMeta() == getMeta();
}

int zeStringKey::compare(const zePropertyKey* other) const
{
    if (other == nullptr)
        return 1;
    const auto* key = zeStringKey::dynamicCast(other);
    if (key == nullptr)
        return compareStrings(getMeta()->getName(), other->getMeta()->getName());
    return compareStrings(getValue(), key->getValue());
}

} // namespace Qel::Sg
