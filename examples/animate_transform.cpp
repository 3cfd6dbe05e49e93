// Turns a box by 30 degrees a frame for three frames, 1/30 s apart, and writes each frame to
// turn_N.png. The program moves the transform before each frame.
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/view/zeSceneLights.h>
#include <zesg/view/zeSceneRenderer.h>

#include <cstdio>
#include <numbers>

using namespace Qel;

// The light, the transform and the box are linked once, before the loop; each pass then changes
// just the matrix and renders the same scene again.
int main()
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGeometry> box = Sg::zeGeometry::_instantiateRef();
    box->addGeometryAttr(Attrs::zeMakeBoxGeometry({1, 1, 1}));
    zeSmartPointer<Sg::zeTransform> turning = Sg::zeTransform::_instantiateRef();
    turning->appendChild(box);
    zeSmartPointer<Attrs::zeLightAttr> sun = Attrs::zeLightAttr::_instantiateRef();
    sun->setDirection({-0.5f, -1, -0.7f});
    zeSmartPointer<Sg::zeNode> scene = View::zeSceneLights::light(turning, {sun});
    // The view is fitted once, before a matrix is set, and reused for all three frames, so the
    // camera stays still and only the box moves.
    const View::zeSceneView view = View::zeSceneView::framing(scene);

    View::zeSceneRenderer renderer;
    std::string error;
    if (!renderer.open(320, 240, error))
    {
        std::fprintf(stderr, "no OpenGL device: %s\n", error.c_str());
        return 1;
    }
    for (int frame = 0; frame < 3; ++frame)
    {
        // The divisor is a double; an integer 30 would give 0 for all three frames.
        const double seconds = frame / 30.0;
        Math::zeMatrix44f turn;
        // This is 150 degrees a second: frame 1, at 1/30 s, gives pi / 6 or 30 degrees, and frame
        // 2 gives 60. The angle comes from the frame number, not from the last matrix, so rounding
        // errors do not add up.
        turn.makeRotationRadians(static_cast<float>(seconds * 5 * std::numbers::pi), {0, 1, 0});
        turning->setMatrix(&turn);
        View::zeRenderStats stats;
        zeSmartPointer<Gfx::zeImage> picture = renderer.render(scene, view, seconds, 1, stats);
        const std::string file = "turn_" + std::to_string(frame) + ".png";
        if (Gfx::zeImageFile::writePNG(picture, file.c_str(), error) != kSuccess)
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
