// Reads a model file (glTF 2.0, FBX, Collada, OBJ ...) and saves it as a scene file:
//   import_model MODEL OUT.zeb
#include <zesg/import/zeModelImporter.h>
#include <zesg/import/zeSceneFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <cstdio>

using namespace Qel;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: import_model MODEL OUT.zeb\n");
        return 1;
    }
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    Import::zeImportedModel model = Import::zeModelImporter::import(argv[1], error);
    if (!model.root || !Import::zeSceneFile::save(model.root, argv[2], error))
    {
        std::fprintf(stderr, "import_model: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& note : model.notes) // what the scene file leaves out or adds
        std::printf("%s: %s\n", argv[1], note.c_str());
    std::printf("%s: written\n", argv[2]);
    return 0;
}
