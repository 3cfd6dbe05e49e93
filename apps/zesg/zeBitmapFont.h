#pragma once

#include <zesg/platform/gfx/zeImage.h>

#include <cstdint>
#include <string_view>

namespace Qel::Apps {

/// A tiny built-in font for lines drawn into pictures (the viewer's frame-time line, the names
/// on a contact sheet): printable ASCII in 5 × 7 cells, one pixel apart, scaled by whole
/// pixels. Other characters draw as a box.
class zeBitmapFont
{
public:
    static constexpr std::int32_t kGlyphWidth = 5;
    static constexpr std::int32_t kGlyphHeight = 7;
    /// From one character's left edge to the next one's.
    static constexpr std::int32_t kAdvance = kGlyphWidth + 1;

    /// Draws `text` with its top-left corner at (`x`, `y`) in `argb`, each font pixel a
    /// `scale` × `scale` square; what falls outside the picture is left out.
    static void draw(Gfx::zeImage& picture, std::int32_t x, std::int32_t y, std::string_view text, std::uint32_t argb,
                     std::int32_t scale = 1);
    /// The width `text` takes at `scale`, without the space after its last character.
    static std::int32_t measure(std::string_view text, std::int32_t scale = 1);

private:
    static bool isSet(char character, std::int32_t column, std::int32_t row);
};

} // namespace Qel::Apps
