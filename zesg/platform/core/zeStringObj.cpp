/*
 * Edits and searches a text kept in a byte block whose count includes the terminating zero.
 * Formatting and extension trimming go through set, while append and insertBefore end in
 * insertBytes. Searches and comparisons read through c_str, so an object without text behaves
 * there like an empty one. The length is taken from the block's count, so every edit must leave
 * the first zero as the last byte; postFileRead brings loaded bytes to that form.
 */
#include <zesg/platform/core/zeStringObj.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <limits>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeStringObj)
ZE_DEFINE_FIELDS(zeStringObj)
ZE_DEFINE_OBJECT(zeStringObjList, zeStringObj)

namespace {

// One below the integer maximum, so that length + 1, which counts the terminating zero, still
// fits: 2147483646 + 1 = 2147483647.
constexpr std::int32_t kMaxLength = std::numeric_limits<std::int32_t>::max() - 1;
// Used as a count it sets no limit: the comparison ends at a difference or at the common
// terminating zero.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares at most `count` bytes as strncmp does, optionally ignoring the case of letters.
int compareText(const char* a, const char* b, std::size_t count, bool ignoreCase)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto x = static_cast<unsigned char>(ignoreCase ? lowerAscii(a[i]) : a[i]);
        const auto y = static_cast<unsigned char>(ignoreCase ? lowerAscii(b[i]) : b[i]);
        // Bytes are compared unsigned, so 0xE9 (233) sorts after 'z' (122) even where char is
        // signed. Stopping at a shared zero keeps the loop from reading past both texts.
        if (x != y || x == 0)
            return static_cast<int>(x) - static_cast<int>(y);
    }
    return 0;
}

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// A block without its terminating zero (possible only before a file read completes) holds no
// text, so nothing reads past it.
const char* zeStringObj::get() const
{
    return _text.count() > 0 && _text[_text.count() - 1] == 0 ? chars() : nullptr;
}

const char* zeStringObj::c_str() const
{
    return orEmpty(get());
}

zeResult zeStringObj::set(const char* text)
{
    if (text == nullptr)
    {
        // No text differs from an empty text: set("") stores a single zero byte, and get() then
        // returns a pointer to it.
        _text.clear();
        return kSuccess;
    }
    const std::size_t size = std::strlen(text);
    return size <= kMaxLength ? set(text, static_cast<std::int32_t>(size)) : kFailure;
}

zeResult zeStringObj::set(const char* text, std::int32_t length)
{
    if (text == nullptr || length < 0 || length > kMaxLength)
        return kFailure;
    // An embedded zero cuts the text, otherwise length() would disagree with strlen: the five
    // bytes "ab\0cd" give length 2 and a block of 3 bytes.
    if (const void* zero = std::memchr(text, 0, static_cast<std::size_t>(length)))
        length = static_cast<std::int32_t>(static_cast<const char*>(zero) - text);
    // A text taken from this object's own bytes is never longer than they are, so the block keeps
    // its place and the bytes are moved within it.
    if (!_text.resize(length + 1, getMemoryPool()))
        return kFailure;
    std::memmove(chars(), text, static_cast<std::size_t>(length));
    // The zero is written after the move because it may land on source bytes. Keeping the
    // extension of "x.asdf" moves bytes 2 to 5 to the front, and the zero then goes to index 4,
    // where 'd' stood.
    chars()[length] = '\0';
    return kSuccess;
}

bool zeStringObj::ownsBytes(const char* text) const
{
    const char* begin = chars();
    // The std::less family orders unrelated pointers consistently, which the built-in operators do
    // not promise.
    return begin != nullptr && std::less_equal<const char*>()(begin, text) &&
           std::less<const char*>()(text, begin + _text.count());
}

zeResult zeStringObj::insertBefore(std::int32_t position, const char* text)
{
    if (text == nullptr)
        return kFailure;
    const std::size_t size = std::strlen(text);
    if (size > kMaxLength)
        return kFailure;
    const auto count = static_cast<std::int32_t>(size);
    if (count == 0 || !ownsBytes(text))
        return insertBytes(position, text, count);
    // Inserting moves this object's bytes and may reallocate them: copy the text out first.
    zeMemoryRef<std::uint8_t> copy;
    if (!copy.resize(count, getMemoryPool()))
        return kFailure;
    std::memcpy(copy.data(), text, size);
    return insertBytes(position, reinterpret_cast<const char*>(copy.data()), count);
}

zeResult zeStringObj::insertBytes(std::int32_t position, const char* bytes, std::int32_t count)
{
    // Subtracting from the maximum avoids the overflow that length() + count could cause. A
    // position equal to length() is allowed and appends.
    if (position < 0 || position > length() || count > kMaxLength - length())
        return kFailure;
    // Here length() is 0, so position can only be 0. Any bytes without a terminating zero are
    // dropped before the block restarts with one byte.
    if (get() == nullptr)
    {
        _text.setCountUnchecked(0);
        if (!_text.resize(1, getMemoryPool()))
            return kFailure;
    }
    // The gap opens in front of the old terminating zero, which moves along with the tail.
    // Inserting "XY" at 2 in "abcd" moves "cd" and its zero to 4, giving "abXYcd" in 7 bytes.
    if (!zeMemoryRefOpenGap(_text, position, count, getMemoryPool()))
        return kFailure;
    std::memcpy(chars() + position, bytes, static_cast<std::size_t>(count));
    return kSuccess;
}

void zeStringObj::toLower()
{
    for (std::int32_t i = 0; i < length(); ++i)
        chars()[i] = lowerAscii(chars()[i]);
}

int zeStringObj::compare(const char* other) const
{
    return compareText(c_str(), orEmpty(other), kWhole, false);
}

int zeStringObj::compareI(const char* other) const
{
    return compareText(c_str(), orEmpty(other), kWhole, true);
}

int zeStringObj::compareI(const char* other, std::int32_t count) const
{
    // A negative count would become a huge size_t in the cast, so zero and below compare as equal.
    return count > 0 ? compareText(c_str(), orEmpty(other), static_cast<std::size_t>(count), true) : 0;
}

std::int32_t zeStringObj::contains(const char* text, bool ignoreCase) const
{
    if (text == nullptr)
        return -1;
    const std::size_t size = std::strlen(text);
    const char* self = c_str();
    const std::size_t selfSize = std::strlen(self);
    // Adding on the left avoids the unsigned wraparound of selfSize - size when the searched text
    // is the longer one. For "cd" in "abcd", the last position tried is 2, and it matches.
    for (std::size_t at = 0; at + size <= selfSize; ++at)
        if (compareText(self + at, text, size, ignoreCase) == 0)
            return static_cast<std::int32_t>(at);
    return -1;
}

std::int32_t zeStringObj::findToken(const char* token, char separator) const
{
    if (token == nullptr || token[0] == '\0')
        return -1;
    const std::size_t size = std::strlen(token);
    const char* start = c_str();
    for (std::int32_t index = 0;; ++index)
    {
        const char* end = std::strchr(start, separator);
        const std::size_t tokenSize = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
        // Sizes must agree first, so "arm" does not match "army". Looking for "leg" in "arm;leg"
        // fails at the first token, moves start to 4 and returns 1.
        if (tokenSize == size && std::memcmp(start, token, size) == 0)
            return index;
        // With a zero separator, strchr returns the terminating zero itself; stepping over it
        // would leave the text.
        if (end == nullptr || *end == '\0')
            return -1;
        start = end + 1;
    }
}

std::int32_t zeStringObj::extensionStart() const
{
    const char* self = c_str();
    std::int32_t start = -1;
    // A separator discards dots seen in earlier components, so "dir.v2/readme" has no extension. A
    // trailing dot does count: "name." returns 5, the position of the terminating zero, which is
    // an empty extension.
    for (std::int32_t i = 0; self[i] != '\0'; ++i)
    {
        if (self[i] == '/' || self[i] == '\\')
            start = -1;
        else if (self[i] == '.')
            start = i + 1;
    }
    return start;
}

bool zeStringObj::checkFileExtension(const char* extension) const
{
    if (extension == nullptr)
        return false;
    if (extension[0] == '.')
        ++extension;
    const std::int32_t start = extensionStart();
    return start >= 0 && compareText(c_str() + start, extension, kWhole, true) == 0;
}

bool zeStringObj::keepFileExtension()
{
    const std::int32_t start = extensionStart();
    return start >= 0 && set(c_str() + start) == kSuccess;
}

zeResult zeStringObj::formatInt(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
    // zero, so the length is passed on explicitly.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), value);
    return set(digits, static_cast<std::int32_t>(end.ptr - digits));
}

zeResult zeStringObj::formatFloat(float value)
{
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), value);
    return set(digits, static_cast<std::int32_t>(end.ptr - digits));
}

zeResult zeStringObj::formatBool(bool value)
{
    return set(value ? "true" : "false");
}

int zeStringObj::byteOrder(const zeObject* a, const zeObject* b)
{
    // An object whose cast yields null is ordered as an empty text, before any non-empty one.
    const zeStringObj* first = dynamicCast(a);
    const zeStringObj* second = dynamicCast(b);
    return compareText(first != nullptr ? first->c_str() : "", second != nullptr ? second->c_str() : "", kWhole, false);
}

// A file may carry bytes without a terminating zero or with zeros inside: the text ends at the
// first zero.
void zeStringObj::postFileRead()
{
    const std::int32_t count = _text.count();
    if (count == 0)
        return;
    if (const void* zero = std::memchr(_text.data(), 0, static_cast<std::size_t>(count)))
    {
        // Bytes after the first zero are cut off: "ab\0cd" with count 5 has its zero at 2, so the
        // count becomes 3.
        _text.setCountUnchecked(static_cast<std::int32_t>(static_cast<const std::uint8_t*>(zero) - _text.data()) + 1);
        return;
    }
    // The count is tested first because count + 1 would overflow at the integer maximum. On
    // failure the object is left without text.
    if (count > kMaxLength || !_text.resize(count + 1, getMemoryPool()))
        _text.clear();
}

} // namespace Qel::Core
