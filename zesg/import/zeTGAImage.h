#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeImage.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel::Import {

/// Truevision TGA pictures, which older model formats (Collada, 3DS, X) name as textures beside
/// PNG and JPEG: uncompressed or run-length encoded true-colour (24 or 32 bits) and grey (8
/// bits) pictures, either row order.
namespace zeTGAImage {

/// Decodes `size` bytes into a new ARGB8888 image, top row first. Every length is checked
/// against the bytes before the pixels are allocated, so damaged data gives null and the reason
/// in `error`; pictures over zeImageFile::kMaxSide on a side are refused.
zeSmartPointer<Gfx::zeImage> decode(const std::uint8_t* bytes, std::size_t size, std::string& error);

} // namespace zeTGAImage

} // namespace Qel::Import
