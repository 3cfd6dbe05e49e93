/*
 * Grows, shrinks and edits a bit set held in 32-bit words. Bits past the bit count are kept clear,
 * so growing within a word doesn't expose stale ones; resizing, filling and file reading end in
 * clearUnusedBits for that reason.
 */
#include <zesg/platform/core/zeBitMask.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <limits>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeBitMask)
ZE_DEFINE_FIELDS(zeBitMask)

namespace {

constexpr std::int32_t kWordBits = 32;

std::int32_t wordsFor(std::int32_t bits)
{
    // Rounds up without first adding 31, which would overflow near the int32 maximum: 64 bits take
    // 2 words, 65 take 3.
    return bits / kWordBits + (bits % kWordBits != 0 ? 1 : 0);
}

std::uint32_t bitOf(std::int32_t index)
{
    return std::uint32_t{1} << (index % kWordBits);
}

} // namespace

bool zeBitMask::contains(std::int32_t index) const
{
    return index >= 0 && index < _bitCount && index / kWordBits < _words.count();
}

zeResult zeBitMask::setBitCount(std::int32_t count)
{
    if (count < 0 || !_words.resize(wordsFor(count), getMemoryPool()))
        return kFailure;
    _bitCount = count;
    clearUnusedBits();
    return kSuccess;
}

zeResult zeBitMask::setBit(std::int32_t index)
{
    // The maximum is refused because index + 1 would overflow. Setting bit 40 of an empty mask
    // grows it to 41 bits in 2 words, then sets bit 8 of word 1.
    if (index < 0 || index == std::numeric_limits<std::int32_t>::max())
        return kFailure;
    if (index >= _bitCount && setBitCount(index + 1) != kSuccess)
        return kFailure;
    // A damaged mask may have fewer words than bits.
    if (!contains(index))
        return kFailure;
    _words[index / kWordBits] |= bitOf(index);
    return kSuccess;
}

void zeBitMask::clearBit(std::int32_t index)
{
    if (contains(index))
        _words[index / kWordBits] &= ~bitOf(index);
}

bool zeBitMask::isBitSet(std::int32_t index) const
{
    return contains(index) && (_words[index / kWordBits] & bitOf(index)) != 0;
}

void zeBitMask::setAll()
{
    std::fill(_words.begin(), _words.end(), ~std::uint32_t{0});
    clearUnusedBits();
}

void zeBitMask::clearAll()
{
    std::fill(_words.begin(), _words.end(), std::uint32_t{0});
}

void zeBitMask::clearUnusedBits()
{
    const std::int32_t used = std::min(_bitCount, capacityBits());
    for (std::int32_t word = used / kWordBits; word < _words.count(); ++word)
    {
        // The first word visited keeps used % 32 bits, at most 31, so the shift stays below the
        // word width. With 40 bits used, word 1 keeps 8 (mask 0xFF) and later words keep none.
        const std::int64_t kept = std::max<std::int64_t>(used - std::int64_t{word} * kWordBits, 0);
        _words[word] &= (std::uint32_t{1} << kept) - 1;
    }
}

std::int32_t zeBitMask::capacityBits() const
{
    const std::int64_t bits = std::int64_t{_words.count()} * kWordBits;
    return static_cast<std::int32_t>(std::min<std::int64_t>(bits, std::numeric_limits<std::int32_t>::max()));
}

void zeBitMask::postFileRead()
{
    // The count is clamped before the words are trimmed to it: a stored count of 100 with 2 words
    // becomes 64, and a negative one becomes 0.
    _bitCount = std::clamp(_bitCount, 0, capacityBits());
    _words.resize(wordsFor(_bitCount), getMemoryPool());
    clearUnusedBits();
}

} // namespace Qel::Core
