#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Core {

/// A growable set of numbered bits, stored as 32-bit words (bit i is bit i % 32 of word i / 32).
/// Bits outside the mask read as clear. A mask read from a file keeps at most the bits its words
/// hold.
class zeBitMask : public zeObject
{
    ZE_OBJECT(zeBitMask, zeObject)

public:
    std::int32_t getBitCount() const { return _bitCount; }
    /// Sets the number of bits; bits added are clear.
    zeResult setBitCount(std::int32_t count);
    /// Sets bit `index`, growing the mask to index + 1 bits when it is shorter; fails for a
    /// negative index or when out of memory.
    zeResult setBit(std::int32_t index);
    /// Clears bit `index`; a bit outside the mask is left alone.
    void clearBit(std::int32_t index);
    bool isBitSet(std::int32_t index) const;
    /// Sets or clears every bit of the mask.
    void setAll();
    void clearAll();

    std::int32_t getWordCount() const { return _words.count(); }
    const std::uint32_t* getWords() const { return _words.data(); }

    void postFileRead() override;

#define zeBitMask_FIELDS(FIELD)                                                                         \
    FIELD(std::int32_t, bitCount)                                                                       \
    FIELD(zeMemoryRef<std::uint32_t>, words)
    ZE_FIELDS(zeBitMask)

private:
    bool contains(std::int32_t index) const;
    /// Clears the bits of the last word that lie beyond the bit count.
    void clearUnusedBits();
    /// The bits the words can hold.
    std::int32_t capacityBits() const;
};

} // namespace Qel::Core
