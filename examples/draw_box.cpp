// Draws a box lit by the sun into box.png.
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/view/zeSceneLights.h>
#include <zesg/view/zeSceneRenderer.h>

#include <cstdio>

using namespace Qel;

// The scene is complete before a device is asked for. A failure to open the device or to write the
// picture prints the reason held in the shared error string and returns 1.
int main()
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGeometry> box = Sg::zeGeometry::_instantiateRef();
    box->addGeometryAttr(Attrs::zeMakeBoxGeometry({1, 1, 1}));
    zeSmartPointer<Attrs::zeLightAttr> sun = Attrs::zeLightAttr::_instantiateRef(); // white, directional
    sun->setDirection({-0.5f, -1, -0.7f});
    // The node that comes back joins the box and the sun, so this one is framed and rendered; the
    // box alone would carry no light.
    zeSmartPointer<Sg::zeNode> scene = View::zeSceneLights::light(box, {sun});

    View::zeSceneRenderer renderer;
    View::zeRenderStats stats;
    std::string error;
    if (!renderer.open(640, 480, error))
    {
        std::fprintf(stderr, "no OpenGL device: %s\n", error.c_str());
        return 1;
    }
    // Time 0 is enough because nothing in this scene moves.
    zeSmartPointer<Gfx::zeImage> picture = renderer.render(scene, View::zeSceneView::framing(scene), 0, 1, stats);
    if (Gfx::zeImageFile::writePNG(picture, "box.png", error) != kSuccess)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
