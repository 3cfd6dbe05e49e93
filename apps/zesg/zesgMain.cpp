// The zesg command: zesg render [SCENE.zeb] -o out.png [--size WxH] [--time SECONDS] [--frames N]

#include "apps/zesg/zeDemoScene.h"

#include "platform/attrs/zeClearAttr.h"
#include "platform/attrs/zeGeometryAttr.h"
#include "platform/core/zeDirEntry.h"
#include "platform/core/zeDirectory.h"
#include "platform/core/zeResource.h"
#include "platform/core/zeTimer.h"
#include "platform/gfx/gl/zeGLVisualContext.h"
#include "platform/gfx/gl/zeImageFile.h"
#include "platform/math/zeAABox.h"
#include "sg/frame/zeSgLibrary.h"
#include "sg/nodes/zeCamera.h"
#include "sg/nodes/zeGeometry.h"
#include "sg/nodes/zeTransform.h"
#include "sg/render/zeSorter.h"
#include "sg/traversal/zeFrustCullTraversal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Qel;

namespace {

const char kUsage[] =
    "usage: zesg render [SCENE.zeb] -o OUT.png [--size WxH] [--time SECONDS] [--camera NAME] [--frames N]\n"
    "\n"
    "Draws a scene file (or, without one, the built-in demo scene) through the culling\n"
    "traversal with OpenGL and writes the picture as PNG.\n"
    "  -o OUT.png        the picture to write (required)\n"
    "  --size WxH        picture size in pixels (default 1024x768)\n"
    "  --time SECONDS    the scene time of the first frame (default 0)\n"
    "  --camera NAME     look through the camera node of that name (default: a view framing the scene)\n"
    "  --frames N        frames to draw, 1/30 s apart; the last one is written (default 1)\n"
    "Exit status: 0 on success, 3 when no OpenGL device can be opened, 1 on any other failure.\n";

struct RenderOptions
{
    std::string scene;
    std::string output;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    double time = 0;
    std::string camera;
    std::int32_t frames = 1;
};

/// Where the picture is seen from.
struct View
{
    Math::zeMatrix44f matrix;
    float fieldOfViewX = -1;
    float fieldOfViewY = 50;
    float nearPlane = 0.5f;
    float farPlane = 500;
};

/// The exit status when the machine has no OpenGL device (other failures give 1).
constexpr int kNoDevice = 3;

int fail(const std::string& message, int status = 1)
{
    std::fprintf(stderr, "zesg: %s\n", message.c_str());
    return status;
}

bool parseSize(const char* text, RenderOptions& options)
{
    return std::sscanf(text, "%dx%d", &options.width, &options.height) == 2 && options.width > 0 &&
           options.height > 0 && options.width <= 16384 && options.height <= 16384;
}

/// Reads the render options; an empty string when they are complete, else what is wrong.
std::string parseRender(int argc, char** argv, RenderOptions& options)
{
    for (int i = 2; i < argc; ++i)
    {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "-o" && hasValue)
            options.output = argv[++i];
        else if (argument == "--size" && hasValue)
        {
            if (!parseSize(argv[++i], options))
                return std::string("bad --size \"") + argv[i] + "\" (expected WxH)";
        }
        else if (argument == "--time" && hasValue)
            options.time = std::atof(argv[++i]);
        else if (argument == "--camera" && hasValue)
            options.camera = argv[++i];
        else if (argument == "--frames" && hasValue)
        {
            options.frames = std::atoi(argv[++i]);
            if (options.frames < 1)
                return "--frames takes a positive number";
        }
        else if (argument[0] == '-')
            return "unknown or incomplete option " + argument;
        else if (options.scene.empty())
            options.scene = argument;
        else
            return "more than one scene named";
    }
    return options.output.empty() ? "no output picture named (-o OUT.png)" : "";
}

/// The scene's root: the first entry of the file that is a node.
zeSmartPointer<Sg::zeNode> loadScene(const std::string& path, std::string& error)
{
    zeSmartPointer<Core::zeDirectory> directory = Core::zeZEBResource.load(path.c_str());
    if (!directory || !directory->isLoadSuccessful())
    {
        error = path + ": cannot be read as a scene file";
        return nullptr;
    }
    for (std::int32_t i = 0; i < directory->getSharedCount(); ++i)
        if (Sg::zeNode* node = Sg::zeNode::dynamicCast(directory->getShared(i)->getObject()))
            return node;
    error = path + ": the file holds no scene graph";
    return nullptr;
}

/// A view that frames the root's bound from above and in front.
View frameView(const Sg::zeNode* root)
{
    Math::zeVec3f centre(0, 0, 0);
    float radius = 1;
    if (const Math::zeVolume* bound = root->getBound())
        bound->getBoundingSphere(centre, radius);
    const float distance = 2.2f * (radius > 0 ? radius : 1);
    View view;
    view.matrix.makeLookAt(centre + Math::zeVec3f(0, 0.5f * distance, distance), centre, {0, 1, 0});
    view.farPlane = 10 * distance;
    return view;
}

/// The view of the camera named `name`: the inverse of its place in the world (the transforms on
/// the way from the root) and its field of view and planes. False when there is no such camera.
bool cameraView(Sg::zeNode* root, const std::string& name, View& view)
{
    std::vector<std::pair<Sg::zeNode*, Math::zeMatrix44f>> pending = {{root, Math::zeMatrix44f::kIdentity}};
    while (!pending.empty())
    {
        auto [node, world] = pending.back();
        pending.pop_back();
        if (const auto* transform = Sg::zeTransform::dynamicCast(node))
            world.multiply(*transform->getMatrix(), world);
        if (const auto* camera = Sg::zeCamera::dynamicCast(node); camera != nullptr && node->getName() != nullptr &&
                                                                  name == node->getName())
        {
            view.matrix.invertAffine(world);
            view.fieldOfViewX = camera->getHorizontalFieldOfView();
            if (camera->getNearPlane() > 0 && camera->getFarPlane() > camera->getNearPlane())
            {
                view.nearPlane = camera->getNearPlane();
                view.farPlane = camera->getFarPlane();
            }
            return true;
        }
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                if (Sg::zeNode* child = group->getChild(i))
                    pending.emplace_back(child, world);
    }
    return false;
}

std::int64_t visitedNodes = 0;

Sg::ZE_TRAVERSAL_SELECT_NODE_RETURN countVisit(Sg::zeTraversal*, Sg::zeNode*)
{
    ++visitedNodes;
    return Sg::ZE_SELECT_NODE_TRAVERSE;
}

std::int64_t countGeometries(const Sg::zeNode* node)
{
    std::int64_t count = Sg::zeGeometry::dynamicCast(node) != nullptr ? 1 : 0;
    if (const auto* group = Sg::zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            if (const Sg::zeNode* child = group->getChild(i))
                count += countGeometries(child);
    return count;
}

double milliseconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

int render(const RenderOptions& options)
{
    libZESg_arkRegister();
    Sg::zeArkRegisterForZEBFiles();
    View view;
    zeSmartPointer<Sg::zeNode> root;
    if (options.scene.empty())
    {
        Apps::zeDemoScene demo = Apps::buildDemoScene();
        root = demo.root.get();
        view.matrix = demo.view;
        view.fieldOfViewY = demo.fieldOfViewY;
    }
    else
    {
        std::string error;
        root = loadScene(options.scene, error);
        if (!root)
            return fail(error);
        if (root->getBound() == nullptr)
            Apps::computeBounds(root);
        view = frameView(root);
    }
    if (!options.camera.empty() && !cameraView(root, options.camera, view))
        return fail("the scene has no camera named \"" + options.camera + "\"");

    zeSmartPointer<Gfx::zeGLVisualContext> context = Gfx::zeGLVisualContext::_instantiateRef();
    if (!context->open(options.width, options.height))
        return fail("no OpenGL device: " + context->getError(), kNoDevice);
    zeSmartPointer<Sg::zeFrustCullTraversal> traversal = Sg::zeFrustCullTraversal::_instantiateRef();
    traversal->setVisualContext(context);
    traversal->setViewMatrix(&view.matrix);
    traversal->setPerspective(view.fieldOfViewX, view.fieldOfViewY,
                              static_cast<float>(options.width) / static_cast<float>(options.height), view.nearPlane,
                              view.farPlane);
    traversal->getSorter()->setMode(Sg::zeSorter::PACKAGE_OPAQUE | Sg::zeSorter::SORT_OPAQUE_TEXTURE |
                                    Sg::zeSorter::PACKAGE_TRANSPARENT | Sg::zeSorter::SORT_TRANSPARENT_DISTANCE);
    traversal->setMode(Sg::zeFrustCullTraversal::FRUST_CULL, true);
    traversal->setNodeSelectFunction(countVisit);
    traversal->setNodeSelectFunctionState(true);

    // Every frame ends with the default clear, which the device performs before it draws again.
    auto* clear = static_cast<Attrs::zeClearAttr*>(
        traversal->_defaultManager->getDefaultAttr(Attrs::zeClearAttr::getClassMetaSafe(), 0));
    clear->setColor({0.55f, 0.68f, 0.85f, 1});
    clear->setBuffers(Attrs::zeClearAttr::kClearColor | Attrs::zeClearAttr::kClearDepth);
    std::int64_t cullTime = 0;
    std::int64_t drawTime = 0;
    for (std::int32_t frame = 0; frame < options.frames; ++frame)
    {
        visitedNodes = 0;
        context->resetHandledCounts();
        traversal->setTimeAsLong(static_cast<std::int64_t>((options.time + frame / 30.0) * 1e9));
        std::int64_t start = Core::zeTimer::getGlobalTimeAsLong();
        traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
        traversal->apply(root);
        traversal->popProjectionMatrix();
        Attrs::zeDisplayListAttr* output = traversal->getOutput();
        std::int64_t sorted = Core::zeTimer::getGlobalTimeAsLong();
        clear->apply(context);
        output->apply(context);
        zeSmartPointer<Gfx::zeImage> picture = frame + 1 == options.frames ? context->readImage() : nullptr;
        std::int64_t drawn = Core::zeTimer::getGlobalTimeAsLong();
        traversal->reset();
        cullTime = sorted - start;
        drawTime = drawn - sorted;
        if (picture)
        {
            std::string error;
            if (Gfx::zeImageFile::writePNG(picture, options.output.c_str(), error) != kSuccess)
                return fail(error);
        }
    }
    const std::int64_t drawCalls = context->getHandledCount(Attrs::zeGeometryAttr::getClassMetaSafe()->attributeIndex);
    const std::int64_t geometries = countGeometries(root);
    std::printf("%s: %lld nodes visited, %lld of %lld geometries culled, %lld draw calls, cull + sort %.2f ms, "
                "drawing %.2f ms (%s)\n",
                options.output.c_str(), static_cast<long long>(visitedNodes),
                static_cast<long long>(geometries > drawCalls ? geometries - drawCalls : 0), static_cast<long long>(geometries),
                static_cast<long long>(drawCalls), milliseconds(cullTime), milliseconds(drawTime), context->getRenderer().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "render") != 0)
        return fail(std::string("unknown command \"") + argv[1] + "\"; zesg --help lists the commands");
    if (argc > 2 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    RenderOptions options;
    std::string problem = parseRender(argc, argv, options);
    if (!problem.empty())
        return fail(problem);
    return render(options);
}
