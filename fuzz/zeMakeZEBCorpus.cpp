// Writes the seed files of the scene-file fuzzer into the folder given as the only argument.

#include "fuzz/zeFuzzSchema.h"
#include "fuzz/zeAnimationFuzzSeeds.h"
#include "fuzz/zeAnimationCombinerFuzzSeeds.h"

#include <zesg/platform/core/zeZEBWriter.h>

#include <cstdio>
#include <string>

// Registers three sets of classes, then writes three groups of seeds, and stops with 1 at the
// first file that the writer does not complete.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Qel::Fuzz::zeFuzzRegisterSchema();
    Qel::Fuzz::zeFuzzRegisterSceneGraph();
    Qel::Fuzz::zeFuzzRegisterCombiner();
    const std::string folder = argv[1];
    // The schema graphs carry no file names, so they are numbered in the order returned: the three
    // give seed0.zeb, seed1.zeb and seed2.zeb. Reordering them changes which graph a file holds.
    int index = 0;
    for (const Qel::Core::zeZEBContents& seed : Qel::Fuzz::zeFuzzSeedGraphs())
    {
        const std::string path = folder + "/seed" + std::to_string(index++) + ".zeb";
        if (Qel::Core::zeZEBWriter().writeFile(seed, path.c_str()) != Qel::kSuccess)
            return 1;
    }
    for (const auto& [name, seed] : Qel::Fuzz::zeFuzzSceneGraphSeeds())
    {
        // Names arrive bare here: a pair named x becomes seed-x.zeb.
        const std::string path = folder + "/seed-" + name + ".zeb";
        if (Qel::Core::zeZEBWriter().writeFile(seed, path.c_str()) != Qel::kSuccess)
            return 1;
    }
    for (const auto& [name, seed] : Qel::Fuzz::zeFuzzCombinerSeeds())
    {
        const std::string path = folder + "/seed-" + name + ".zeb";
        if (Qel::Core::zeZEBWriter().writeFile(seed, path.c_str()) != Qel::kSuccess)
            return 1;
    }
    return 0;
}
