// Draws a scene file (or a model file) through its first camera, or from a view that frames the
// whole scene when it has none:  draw_scene_file SCENE.zeb OUT.png
#include <zesg/import/zeSceneFile.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <cstdio>

using namespace Qel;

int fail(const std::string& message)
{
    std::fprintf(stderr, "draw_scene_file: %s\n", message.c_str());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: draw_scene_file SCENE.zeb OUT.png");
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    std::string error;
    Import::zeSceneFile::Loaded scene = Import::zeSceneFile::load(argv[1], error);
    if (!scene.root)
        return fail(error);
    View::zeSceneView view;
    if (!View::zeSceneView::throughCamera(scene.root, "", view))
        view = View::zeSceneView::framing(scene.root);

    View::zeSceneRenderer renderer;
    if (!renderer.open(800, 600, error))
        return fail("no OpenGL device: " + error);
    View::zeRenderStats stats;
    zeSmartPointer<Gfx::zeImage> picture = renderer.render(scene.root, view, 0, 1, stats);
    if (Gfx::zeImageFile::writePNG(picture, argv[2], error) != kSuccess)
        return fail(error);
    std::printf("%s: %lld draw calls\n", argv[2], static_cast<long long>(stats.drawCalls));
    return 0;
}
