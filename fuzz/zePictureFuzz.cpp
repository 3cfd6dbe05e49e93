// PNG and JPEG pictures, which models embed or name as textures.

#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/platform/gfx/zeImage.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    Qel::Gfx::zeImageFile::decode(data, size, "fuzz input", error);
    return 0;
}
