// Writes the seed files of the scene-file fuzzer into the folder given as the only argument.

#include "fuzz/zeFuzzScenes.h"
#include "fuzz/zeFuzzSchema.h"

#include <zesg/platform/core/zeZEBWriter.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Qel::Fuzz::zeFuzzRegisterSchema();
    Qel::Fuzz::zeFuzzRegisterScenes();
    std::vector<Qel::Core::zeZEBContents> seeds = Qel::Fuzz::zeFuzzSeedGraphs();
    for (Qel::Core::zeZEBContents& scene : Qel::Fuzz::zeFuzzSceneSeeds())
        seeds.push_back(std::move(scene));
    int index = 0;
    for (const Qel::Core::zeZEBContents& seed : seeds)
    {
        std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++) + ".zeb";
        if (Qel::Core::zeZEBWriter().writeFile(seed, path.c_str()) != Qel::kSuccess)
            return 1;
    }
    return 0;
}
