// Writes the seed streams of the stream fuzzer into the folder given as the only argument.

#include "fuzz/zeEnbayaFuzzSeeds.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const auto& [name, bytes] : Qel::Fuzz::zeFuzzStreamSeeds())
    {
        const std::string path = std::string(argv[1]) + "/seed-" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
            return 1;
    }
    return 0;
}
