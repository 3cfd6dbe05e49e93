// Finds what a picture of a scene file shows at a pixel, as the intersection traversal sees it:
//   pick_pixel SCENE.zeb X Y      (in an 800x600 picture through the scene's first camera)
#include <zesg/import/zeSceneFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeScenePicker.h>
#include <zesg/view/zeSceneView.h>

#include <cstdio>
#include <cstdlib>

using namespace Qel;

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: pick_pixel SCENE.zeb X Y\n");
        return 2;
    }
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    Import::zeSceneFile::Loaded scene = Import::zeSceneFile::load(argv[1], error);
    if (!scene.root)
    {
        std::fprintf(stderr, "pick_pixel: %s\n", error.c_str());
        return 1;
    }
    View::zeSceneView view;
    if (!View::zeSceneView::throughCamera(scene.root, "", view))
        view = View::zeSceneView::framing(scene.root);

    View::zePick hit;
    if (!View::zeScenePicker::pick(scene.root, view, 800, 600, std::atoi(argv[2]), std::atoi(argv[3]), 0, hit))
    {
        std::printf("nothing under the pixel\n");
        return 0;
    }
    std::printf("path:");
    for (std::int32_t i = 0; i < hit.path->getCount(); ++i)
    {
        const Sg::zeNode* node = hit.path->get(i);
        const bool named = node->getName() != nullptr && node->getName()[0] != '\0';
        std::printf(" %s", named ? node->getName() : node->getMeta()->getName());
    }
    std::printf("\ntriangle %d, at (%g, %g, %g), %g from the near plane\n", hit.primitiveIndex, hit.point.x,
                hit.point.y, hit.point.z, hit.distance);
    return 0;
}
