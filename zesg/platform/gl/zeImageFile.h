#pragma once

#include <zesg/platform/core/zeResult.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeImage.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Gfx {

/// Pictures in files people open: PNG written and read, JPEG read. Failures name the file and
/// the reason in `error`. The readers take files as hostile: the size a picture claims is
/// checked against kMaxSide and against the least data that many pixels take before the pixels
/// are allocated.
namespace zeImageFile {

/// The largest picture side the readers take; larger pictures are refused before any pixel is
/// allocated (and no texture unit takes more).
inline constexpr std::int32_t kMaxSide = 16384;

/// Writes `image` (any format; converted to 8-bit RGBA) as a PNG file.
zeResult writePNG(const zeImage* image, const char* path, std::string& error);
/// Reads a PNG file into a new ARGB8888 image; null on failure.
zeSmartPointer<zeImage> readPNG(const char* path, std::string& error);
/// Reads a JPEG file into a new ARGB8888 image; null on failure.
zeSmartPointer<zeImage> readJPEG(const char* path, std::string& error);
/// Decodes a PNG or JPEG held in memory (textures embedded in model files); null on failure.
zeSmartPointer<zeImage> decode(const std::uint8_t* bytes, std::size_t size, const char* name, std::string& error);
/// Reads a PNG or JPEG file, told apart by its first bytes.
zeSmartPointer<zeImage> read(const char* path, std::string& error);
/// An ARGB8888 image from 8-bit RGBA rows, top row first.
zeSmartPointer<zeImage> fromRGBA(const std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height);

} // namespace zeImageFile

} // namespace Qel::Gfx
