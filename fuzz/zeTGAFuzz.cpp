// TGA pictures, which models name as textures.

#include <zesg/import/zeTGAImage.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    Qel::Import::zeTGAImage::decode(data, size, error);
    return 0;
}
