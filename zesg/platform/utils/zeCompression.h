#pragma once

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>

#include <cstdint>

/* Lists of vectors as 16-bit codes: keys of animation sequences.

   Every component of a list shares one base and one range, which the compressing function
   returns and the caller keeps beside the codes (one pair per list; the codes alone do not say
   what they stand for). The base is the smallest component and the range the largest minus the
   smallest, so code 0 stands for the smallest and 65535 for the largest; code q stands for

       v = q × range / 65535 + base,

   and a decoded component differs from the original by at most range / 131070 (half a step),
   plus the rounding of the result to float. A list whose components are all equal has range 0:
   every code is 0 and decodes to the value exactly. Codes are key-major: vector i occupies codes
   3i .. 3i+2 (x, y, z), or 4i .. 4i+3 (x, y, z, w) for four components. */

namespace Qel::Utils::zeCompression {

/// Encodes `values` into `codes` (whose count becomes 3 × the vector count) and returns the list's
/// `base` and `range`. False, changing nothing, for a null list, a component that is not finite
/// or a range beyond the float range. An empty list gives no codes, base 0 and range 0.
bool zeCompressVec3fList(const Math::zeVec3fList* values, Core::zeUnsignedShortList* codes, float& base,
                         float& range);
/// The same for four-component vectors (quaternion keys): 4 codes per vector.
bool zeCompressVec4fList(const Math::zeQuaternionfList* values, Core::zeUnsignedShortList* codes, float& base,
                         float& range);

/// Decodes `count` vectors from 3 × count codes with a list's base and range.
void zeUncompressVec3fArray(const std::uint16_t* codes, std::int32_t count, float base, float range,
                            Math::zeVec3f* values);
/// Decodes `count` four-component vectors from 4 × count codes.
void zeUncompressVec4fArray(const std::uint16_t* codes, std::int32_t count, float base, float range,
                            Math::zeQuaternionf* values);

} // namespace Qel::Utils::zeCompression
