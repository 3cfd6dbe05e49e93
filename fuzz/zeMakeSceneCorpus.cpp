// Writes the demo scene, a seed of the scene fuzzer with nodes and attributes of most kinds, into
// the folder given as the only argument. The other seeds are scenes `zesg import` wrote from
// small models.

#include "apps/zesg/zeDemoScene.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Qel::libZESg_arkRegister();
    Qel::Apps::zeDemoScene demo = Qel::Apps::buildDemoScene();
    std::string error;
    if (!Qel::Import::zeSceneFile::save(demo.root.get(), std::string(argv[1]) + "/demo.zeb", error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
