// The zesg command: render, view, pick, import, print and info of scene files (ZEB) and model
// files.

#include "apps/zesg/zeDemoScene.h"
#include "apps/zesg/zeGraphStripper.h"
#include "apps/zesg/zeImportCeiling.h"
#include "apps/zesg/zeSceneStats.h"
#include "apps/zesg/zeViewScript.h"
#include "apps/zesg/zeViewer.h"
#include <zesg/import/zeSceneFile.h>
#include <zesg/platform/gl/zeImageFile.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeInstanceCount.h>
#include <zesg/sg/tools/zeSgPrint.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/view/zeScenePicker.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

using namespace Qel;

namespace {

// The numbers in this text are written by hand: 4096 MiB is the default of Options::importMemory,
// and the statuses 2 and 3 are kUsageError and kNoDevice. A change to one of these, or to the
// entries of kCommands, needs the same change here.
const char kUsage[] =
    "usage: zesg COMMAND [ARGUMENTS]\n"
    "\n"
    "  render [FILE] -o OUT.png [options]   draw a scene or model file (or the demo scene) to a picture\n"
    "  view [FILE] [options]                the same in a window, with a camera on the mouse\n"
    "  pick FILE X Y [options]              tell what the picture of a scene shows at a pixel\n"
    "  import MODEL -o SCENE.zeb            turn a model file into a scene file\n"
    "  print FILE                           print the outline of a scene or model file's graph\n"
    "  info FILE                            count what a scene or model file holds\n"
    "  strip FILE -o SCENE.zeb              turn the triangle lists of a scene or model file into strips\n"
    "  --version                            print the version\n"
    "\n"
    "A FILE is a scene file (ZEB: named .zeb or starting as one) or a model file that assimp reads\n"
    "(glTF 2.0, FBX, Collada, OBJ, X, 3DS, MS3D ...). Options take their value as `--size 640x480`\n"
    "or `--size=640x480`. `zesg COMMAND --help` tells more.\n"
    "Importing a model file may take at most 4096 MiB of memory more than the command holds\n"
    "before it; --max-import-memory MIB, given to any command, sets another ceiling.\n"
    "Exit status: 0 on success, 2 for a command line that is not understood, 3 when render finds\n"
    "no OpenGL device, 1 on any other failure (one line on the standard error stream says which).\n";

// Repeats values the code keeps elsewhere: 1024x768 from Options, 16384 from kMaxPictureSide, 3600
// from kMaxSpanFrames, 10000000 from kDefaultMaxInstances and the step of 1/30 s from
// kFramesPerSecond. They are plain text here, so a changed constant does not reach them.
const char kRenderUsage[] =
    "usage: zesg render [FILE] -o OUT.png [--size WxH] [--time SECONDS] [--camera NAME | --framing]\n"
    "                   [--frames N] [--max-instances N]\n"
    "\n"
    "Draws a scene file, a model file (imported in memory) or, without a file, the built-in demo\n"
    "scene through the culling traversal with OpenGL and writes the picture as PNG.\n"
    "  -o OUT.png        the picture to write (required)\n"
    "  --size WxH        picture size in pixels (default 1024x768, at most 16384x16384)\n"
    "  --time SECONDS    the scene time of the first frame (default 0): animated transforms, and\n"
    "                    the cameras below them, take their pose at that time\n"
    "  --camera NAME     look through the camera node of that name (default: the file's first\n"
    "                    camera instance, or a view framing the whole scene when it has none)\n"
    "  --framing         look at the whole scene from above and in front, whatever cameras it has\n"
    "                    (above as the scene's up direction has it, for a scene file that tells)\n"
    "  --frames N        frames to draw, 1/30 s apart; the last one is written (default 1); `all`:\n"
    "                    the frames from --time to the end of the scene's animation (at most 3600)\n"
    "  --max-instances N refuse a scene with more than N instances (paths from the root through\n"
    "                    shared nodes, each drawn once a frame; default 10000000)\n"
    "Exit status: 0 on success, 3 when no OpenGL device can be opened, 1 on any other failure.\n";

const char kPickUsage[] =
    "usage: zesg pick FILE X Y [--size WxH] [--time SECONDS] [--camera NAME | --framing]\n"
    "\n"
    "Casts the ray through the centre of pixel (X, Y) (0, 0 at the top left) of the picture that\n"
    "`zesg render` draws of a scene or model file with the same options, and prints the nearest\n"
    "triangle it meets through the intersection traversal: the path of nodes from the root to the\n"
    "geometry, the geometry, the triangle (its attribute, primitive and first element), the world\n"
    "point and its distance from the near plane. A pixel that shows no geometry prints \"nothing\".\n"
    "Exit status: 0 on success (hit or not), 2 for a pixel outside the picture, 1 on any other failure.\n";

// The keys listed here are read in zeViewerWindow::poll and the step forms in
// zeViewScript::parseStep; both must match this text. The 1/30 s is zeViewer::kStepSeconds, and
// the remark about "frames=3" rests on its being equal to render's step.
const char kViewUsage[] =
    "usage: zesg view [FILE] [--size WxH] [--camera NAME | --framing] [--script STEPS [--dump OUT.png]]\n"
    "\n"
    "Opens a window (SDL2) drawing a scene file, a model file or, without a file, the demo scene,\n"
    "frame after frame as `zesg render` draws it, with what each frame took on a line on top.\n"
    "  mouse drag        orbit the scene (wheel: closer or further; r: back to the first orbit)\n"
    "  1 to 9, 0         look through the file's cameras in the order of the graph; 0: the orbit\n"
    "  space, .          pause and restart the scene's clock; move it on by 1/30 s\n"
    "  q, Esc            close\n"
    "  --size WxH        window size in pixels (default 1024x768)\n"
    "  --camera NAME     open through the camera node of that name (default: the file's first\n"
    "                    camera, or the orbit when it has none)\n"
    "  --framing         open on the orbit, whatever cameras the scene has\n"
    "  --script STEPS    play STEPS instead of reading the mouse and keys, then close: steps\n"
    "                    separated by ';', each frames=N (draw N frames, the clock 1/30 s on after\n"
    "                    each), orbit=DX,DY (drag by DX,DY pixels), camera=N (as key N), pause or\n"
    "                    step (as space and '.'). The frames of \"frames=3\" are those of\n"
    "                    `zesg render --frames 3`.\n"
    "  --dump OUT.png    when the window closes, write what it showed last as PNG\n"
    "  --max-instances N as for render (default 10000000)\n"
    "Exit status: 0 on success, 3 when no OpenGL device can be opened, 1 on any other failure\n"
    "(no display among them).\n";

const char kImportUsage[] =
    "usage: zesg import MODEL -o SCENE.zeb\n"
    "\n"
    "Reads a model file through assimp and writes it as a scene file: the node hierarchy as groups\n"
    "and transforms (names kept), meshes as geometry with their materials and textures, cameras and\n"
    "lights, the first animation as keyframe sequences on the transforms it drives, every node with\n"
    "its bounding box. Lines on the standard output tell what was left out (skeletons, skins, morph\n"
    "targets, further animations). A damaged model, a\n"
    "texture that cannot be read or a file that cannot be written gives one line on the standard\n"
    "error stream, exit status 1, and no scene file.\n";

const char kPrintUsage[] =
    "usage: zesg print FILE\n"
    "\n"
    "Prints the outline of the graph of a scene file or a model file (imported in memory): a line\n"
    "per node with its class and name (and a transform's animation source), a line per attribute\n"
    "of attribute sets with a summary of geometry. A node met again through a shared sub-graph\n"
    "gets one line, \" * Instance number N of\", and is not expanded again.\n";

const char kInfoUsage[] =
    "usage: zesg info FILE\n"
    "\n"
    "Prints what a scene file or a model file (imported in memory) holds, one count a line: nodes,\n"
    "geometries, triangles, textures, cameras, lights, triangle strips (shared objects counted once),\n"
    "instances (paths from the root: what a frame visits, see render --max-instances), then what an\n"
    "import left out or added, then the animations with their lengths and channel counts. A scene\n"
    "file that carries a scene info also tells, from it: its camera instances, its textures, its\n"
    "animation span and its up direction.\n";

// The progress line goes to the error stream, so the standard output holds just the notes and the
// closing report.
const char kStripUsage[] =
    "usage: zesg strip FILE -o SCENE.zeb\n"
    "\n"
    "Reads a scene file or a model file (imported in memory), turns every indexed triangle list of\n"
    "its geometry into indexed triangle strips (each triangle once, with its facing) and writes\n"
    "the scene file. Prints the triangles, strips and indices written and the time stripping took;\n"
    "on large inputs a progress line on the standard error stream tells how far it got.\n";

/// The most instances render draws unless told otherwise: shared groups can make a file of a few
/// hundred bytes stand for billions.
constexpr std::uint64_t kDefaultMaxInstances = 10000000;
/// `--frames all`: the frames that cover the animation, at most this many.
constexpr std::int32_t kMaxSpanFrames = 3600;
/// The frame step of render and view.
constexpr double kFramesPerSecond = 30;
/// The exit status when the machine has no OpenGL device.
constexpr int kNoDevice = 3;
/// The exit status for a command line that is not understood.
constexpr int kUsageError = 2;

// What the command line asked for, filled by parse and handed to the command. One struct serves
// all commands, and they refuse options that do not suit them largely by comparing these values
// with the defaults. An option given with its default value, such as --frames 1 for pick,
// therefore passes.
struct Options
{
    // The arguments that are not options, in the order given. pick finds its X and Y here too, as
    // files[1] and files[2].
    std::vector<std::string> files;
    std::string output;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    double time = 0;
    std::string camera;
    bool framing = false;
    /// 0: as many as cover the animation (`--frames all`).
    std::int32_t frames = 1;
    std::uint64_t maxInstances = kDefaultMaxInstances;
    std::string script;
    std::string dump;
    // True once a drawing option such as --size or --camera was given, whatever its value. import,
    // print, info and strip refuse the command line then; -o and --max-import-memory do not set
    // it.
    bool renderOptions = false;
    /// The memory a model import may take, in MiB.
    std::uint64_t importMemory = 4096;
};

// Prints the one line that tells of a failure and hands the status back, so that a command can end
// with "return fail(...)". Status 1 is the general failure; callers pass kUsageError or kNoDevice
// where those apply.
int fail(const std::string& message, int status = 1)
{
    std::fprintf(stderr, "zesg: %s\n", message.c_str());
    return status;
}

/// The largest picture side: the OpenGL devices we draw on offer render buffers this large.
constexpr std::int32_t kMaxPictureSide = 16384;

/// `text` as a whole number or a decimal number; false when it is anything else.
template <class Number>
bool parseNumber(std::string_view text, Number& number)
{
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks and no '+', and reports an empty text or a number too
    // large for the type as an error. It stops at the first character that does not fit, so the
    // end is compared as well: "12a" reads as 12 but stops one short of the end and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

std::string parseSize(std::string_view text, Options& options)
{
    // The text is cut at the first 'x': "640x480" gives "640" and "480". In "640x480x2" the second
    // part is "480x2", which parseNumber refuses. The sides are written into the options as they
    // are read, but a problem returned here ends the command before they are used.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), options.width) ||
        !parseNumber(text.substr(x + 1), options.height) || options.width < 1 || options.height < 1)
        return "bad --size \"" + std::string(text) + "\" (expected WxH, such as 1024x768)";
    if (options.width > kMaxPictureSide || options.height > kMaxPictureSide)
        return "--size " + std::string(text) + " is too large: the largest picture is " +
               std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide);
    return "";
}

/// Seconds that stay within the nanosecond range of scene times, with room for the frames.
std::string parseTime(std::string_view text, Options& options)
{
    if (!parseNumber(text, options.time))
        return "--time takes a number of seconds";
    // from_chars also reads "inf" and "nan", hence the test for finite. 9e9 s are 9e18 ns, and a
    // signed 64-bit count ends near 9.22e18, which leaves about 2.2e8 s for the frames after the
    // first. The largest number --frames can take, about 2.1e9 frames at 30 a second, needs 7.2e7
    // s.
    if (!std::isfinite(options.time) || std::fabs(options.time) > 9e9)
        return "--time " + std::string(text) + " is out of range: at most 9e9 seconds either way";
    return "";
}

/// An option of the commands: its name, whether it takes a value, whether only render takes it,
/// and what it does with its value (an empty string when the value is understood, else what is
/// wrong with it).
struct Option
{
    const char* name;
    bool takesValue;
    // Marks the options about the scene's picture, which parse notes in Options::renderOptions.
    // render, pick and view share them; the other four commands refuse them.
    bool renderOnly;
    // A plain function pointer; the lambdas below capture nothing and so convert to it. A second
    // use of the same option overwrites what the first one stored.
    std::string (*apply)(std::string_view value, Options& options);
};

constexpr Option kOptions[] = {
    {"-o", true, false, [](std::string_view value, Options& options) {
         options.output = value;
         return std::string();
     }},
    {"--size", true, true, parseSize},
    {"--time", true, true, parseTime},
    {"--camera", true, true, [](std::string_view value, Options& options) {
         options.camera = value;
         return std::string();
     }},
    {"--framing", false, true, [](std::string_view, Options& options) {
         options.framing = true;
         return std::string();
     }},
    {"--frames", true, true, [](std::string_view value, Options& options) {
         if (value == "all")
         {
             // 0 cannot be typed as a number, since the test below wants at least 1, so it is free
             // to stand for "all" until render works out the count.
             options.frames = 0;
             return std::string();
         }
         return parseNumber(value, options.frames) && options.frames >= 1
                    ? std::string()
                    : "--frames takes a positive number or all";
     }},
    {"--max-instances", true, true, [](std::string_view value, Options& options) {
         return parseNumber(value, options.maxInstances) && options.maxInstances >= 1
                    ? std::string()
                    : "--max-instances takes a positive number";
     }},
    {"--script", true, true, [](std::string_view value, Options& options) {
         options.script = value;
         return std::string();
     }},
    {"--dump", true, true, [](std::string_view value, Options& options) {
         options.dump = value;
         return std::string();
     }},
    {"--max-import-memory", true, false, [](std::string_view value, Options& options) {
         // The ceiling is later shifted left by 20 to become bytes. Values below 2^40 MiB stay
         // below 2^60 bytes, which a 64-bit count holds; a larger one could lose its top bits in
         // the shift.
         return parseNumber(value, options.importMemory) && options.importMemory >= 1 && options.importMemory < (1ull << 40)
                    ? std::string()
                    : "--max-import-memory takes a positive number of MiB";
     }},
};

const Option* findOption(std::string_view name)
{
    for (const Option& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

/// Reads the arguments after the command, options as "--name value" or "--name=value"; an empty
/// string when they are understood, else what is wrong.
std::string parse(int argc, char** argv, Options& options)
{
    // argv[0] is the program and argv[1] the command, which main has already matched.
    for (int i = 2; i < argc; ++i)
    {
        std::string_view argument = argv[i];
        // What does not start with '-' counts as a file, an empty argument too. A negative number
        // that is not an option's value, as in "pick a.zeb -1 5", is therefore looked up as an
        // option and refused.
        if (argument.empty() || argument[0] != '-')
        {
            options.files.emplace_back(argument);
            continue;
        }
        // Only names starting with "--" may carry their value after '='; "-o=a.png" is looked up
        // whole and not found. For "--size=640x480" equals is 6, the name is "--size" and the
        // value starts at 7. Without '=' it is npos, and substr then takes the whole argument.
        // Later '=' signs stay in the value, as in "--script=frames=3".
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string_view::npos;
        const Option* option = findOption(argument.substr(0, equals));
        if (option == nullptr)
            return "unknown option " + std::string(argument);
        std::string_view value;
        if (equals != std::string_view::npos)
        {
            if (!option->takesValue)
                return std::string(option->name) + " takes no value";
            value = argument.substr(equals + 1);
        }
        else if (option->takesValue)
        {
            if (i + 1 == argc)
                return std::string(option->name) + " needs a value";
            // The next argument is the value whatever it looks like, which lets "--time -1.5" pass
            // a negative number. Moving i keeps the loop from reading it again as a file.
            value = argv[++i];
        }
        options.renderOptions = options.renderOptions || option->renderOnly;
        if (std::string problem = option->apply(value, options); !problem.empty())
            return problem;
    }
    return "";
}

/// The scene of `path`; a model file is imported under the memory ceiling of the options.
Import::zeSceneFile::Loaded loadFile(const std::string& path, const Options& options, std::string& error)
{
    // A scene file is loaded without the memory ceiling, which covers imports of model files only.
    if (Import::zeSceneFile::isSceneFile(path))
        return Import::zeSceneFile::load(path, error);
    Import::zeSceneFile::Loaded loaded;
    // MiB become bytes here. The object has to live across the load, and wasHit is asked while it
    // still exists.
    Apps::zeImportCeiling ceiling(options.importMemory << 20);
    try
    {
        loaded = Import::zeSceneFile::load(path, error);
    }
    catch (const std::bad_alloc&)
    {
        error = path + ": cannot be imported: out of memory";
    }
    // Asked whether or not an exception arrived: once the ceiling was hit the result is dropped,
    // even if load returned one, and this message replaces the general one above.
    if (ceiling.wasHit())
    {
        loaded = Import::zeSceneFile::Loaded();
        error = path + ": the import needs more than " + std::to_string(options.importMemory) +
                " MiB of memory, the ceiling the command sets (--max-import-memory MIB sets another)";
    }
    return loaded;
}

/// True when `name` ends in `extension` (".png"), in any case.
bool hasExtension(const std::string& name, std::string_view extension)
{
    // The name must be longer than the extension, so a bare ".png" fails; this also keeps the
    // iterator arithmetic within the string. Only the name's letters are lowered, so callers pass
    // the extension in lower case. The cast is needed because tolower is undefined for negative
    // values other than EOF, and a plain char may be negative.
    return name.size() > extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void printNotes(const std::string& file, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        std::printf("%s: %s\n", file.c_str(), note.c_str());
}

double milliseconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

/// The scene a command draws and the view it starts from.
struct Scene
{
    zeSmartPointer<Sg::zeNode> root;
    View::zeSceneView view;
    /// True when the view is the framing view; else `viewName` says whose it is.
    bool framing = false;
    std::string viewName;
    /// What the scene file tells of its scene, or null.
    zeSmartPointer<Sg::zeSceneInfo> info;
};

/// The view through the scene's first camera instance: its scene info's first camera path, else
/// the first camera of the graph. False when there is none.
bool throughFirstCamera(Scene& scene, double time)
{
    // When the scene info lists a camera path, the answer rests on that path alone: if throughPath
    // fails, the graph is not searched. The list may be null or empty, and then the empty name
    // asks for the first camera of the graph. The time goes over in nanoseconds.
    const Sg::zeGraphPathList* cameras = scene.info ? scene.info->getCameras() : nullptr;
    if (cameras != nullptr && cameras->getCount() > 0)
        return View::zeSceneView::throughPath(scene.root, cameras->get(0), static_cast<long long>(time * 1e9),
                                              scene.view);
    return View::zeSceneView::throughCamera(scene.root, "", scene.view);
}

/// The frames of `--frames all`: 1/30 s apart from `time` to the end of the animation span (the
/// scene info's, else the graph's), at least one.
std::int32_t framesOfAnimation(const Scene& scene, double time)
{
    const zeSmartPointer<Sg::zeSceneInfo> info = scene.info ? scene.info : Import::zeSceneFile::describe(scene.root, "");
    const double seconds = static_cast<double>(info->getAnimationEnd()) / 1e9 - time;
    // Starting at or after the end of the animation still draws one frame.
    if (!(seconds > 0))
        return 1;
    // Both ends count, hence the + 1: a span of 2 s from time 0 gives floor(60) + 1 = 61 frames,
    // the last at 60/30 s. The minimum is taken as a double, before the cast, since a span of
    // several years would give more frames than 32 bits hold.
    return static_cast<std::int32_t>(std::min<double>(kMaxSpanFrames, std::floor(seconds * kFramesPerSecond) + 1));
}

/// The scene file, model file or demo scene the options name, and its view: the camera named,
/// else the framing view when asked for or when the file has no camera, else its first
/// camera. An exit status (after the failure's line) when it cannot be had, else 0.
int chooseScene(const Options& options, Scene& scene)
{
    // Conflicts on the command line are told first, before a file is read, with the status for a
    // usage error.
    if (options.files.size() > 1)
        return fail("more than one scene named", kUsageError);
    if (options.framing && !options.camera.empty())
        return fail("--camera and --framing choose two different views", kUsageError);
    if (options.files.empty())
    {
        Apps::zeDemoScene demo = Apps::buildDemoScene();
        scene.root = demo.root.get();
        scene.view.matrix = demo.view;
        scene.view.fieldOfViewY = demo.fieldOfViewY;
        scene.viewName = "the demo's view";
    }
    else
    {
        std::string error;
        Import::zeSceneFile::Loaded loaded = loadFile(options.files[0], options, error);
        if (!loaded.root)
            return fail(error);
        printNotes(options.files[0], loaded.notes);
        scene.root = loaded.root;
        scene.info = loaded.sceneInfo;
    }
    // Before anything walks the scene: posing, finding cameras and framing visit every instance too.
    if (const std::uint64_t instances = Sg::zeGetInstanceCount(scene.root); instances > options.maxInstances)
        return fail((options.files.empty() ? std::string("the demo scene") : options.files[0]) + ": " +
                    std::to_string(instances) + " instances (paths from the root), more than the limit of " +
                    std::to_string(options.maxInstances) + " (--max-instances N raises it)");
    if (!options.files.empty())
    {
        // The pose comes before the cameras are looked up and the scene is framed, because both
        // depend on where the animated transforms stand at --time. Posed later, the view would
        // belong to another moment than the picture.
        View::zeSceneAnimation::pose(scene.root, static_cast<std::int64_t>(options.time * 1e9));
        scene.viewName = "camera 1";
        // The order of the test matters: with --framing the camera search is skipped, and without
        // it a scene with no camera falls back to framing.
        scene.framing = options.framing || !throughFirstCamera(scene, options.time);
        if (scene.framing)
            scene.view = View::zeSceneView::framing(scene.root, scene.info ? scene.info->getUpVector()
                                                                            : Math::zeVec3f(0, 1, 0));
    }
    // A named camera is tried last and replaces the view chosen above, for the demo scene as well.
    // A scene without that camera ends the command instead of falling back to another view.
    if (!options.camera.empty() && !View::zeSceneView::throughCamera(scene.root, options.camera, scene.view))
        return fail("the scene has no camera named \"" + options.camera + "\"");
    if (!options.camera.empty())
    {
        scene.framing = false;
        scene.viewName = "camera \"" + options.camera + "\"";
    }
    return 0;
}

// Checks that need only the command line come first, then the scene, then the device, so a wrong
// name or a file that cannot be loaded is told even on a machine without OpenGL.
int render(const Options& options)
{
    if (options.output.empty())
        return fail("no output picture named (-o OUT.png)", kUsageError);
    if (!hasExtension(options.output, ".png"))
        return fail(options.output + ": pictures are written as PNG; name the output .png", kUsageError);
    if (!options.script.empty() || !options.dump.empty())
        return fail("--script and --dump are options of zesg view", kUsageError);
    Scene scene;
    if (const int status = chooseScene(options, scene); status != 0)
        return status;
    const zeSmartPointer<Sg::zeNode>& root = scene.root;
    const View::zeSceneView& view = scene.view;

    View::zeSceneRenderer renderer;
    std::string error;
    if (!renderer.open(options.width, options.height, error))
        return fail("no OpenGL device: " + error, kNoDevice);
    View::zeRenderStats stats;
    // 0 stands for --frames all. The count then depends on the scene's animation, so it can only
    // be settled here, after the load.
    const std::int32_t frames = options.frames > 0 ? options.frames : framesOfAnimation(scene, options.time);
    zeSmartPointer<Gfx::zeImage> picture = renderer.render(root, view, options.time, frames, stats);
    if (!picture)
        return fail("the picture cannot be read back from the device");
    if (Gfx::zeImageFile::writePNG(picture, options.output.c_str(), error) != kSuccess)
        return fail(error);
    // This count takes a shared geometry once, while it is drawn for each path that leads to it.
    // One geometry under five paths can thus give 5 draw calls, and 1 - 5 would print as -4
    // culled; the comparison below prints 0 instead.
    const std::int64_t geometries = Apps::zeSceneStats::count(root).geometries;
    std::printf("%s: %lld nodes visited, %lld of %lld geometries culled, %lld draw calls, cull + sort %.2f ms, "
                "drawing %.2f ms (%s)\n",
                options.output.c_str(), static_cast<long long>(stats.visitedNodes),
                static_cast<long long>(geometries > stats.drawCalls ? geometries - stats.drawCalls : 0),
                static_cast<long long>(geometries), static_cast<long long>(stats.drawCalls),
                milliseconds(stats.cullNanoseconds), milliseconds(stats.drawNanoseconds), renderer.getRenderer().c_str());
    return 0;
}

/// A node as a path names it: its name, else its class in parentheses.
std::string nameOf(const Sg::zeNode* node)
{
    if (node->getName() != nullptr && node->getName()[0] != '\0')
        return node->getName();
    return std::string("(") + node->getMeta()->getName() + ")";
}

bool parsePixel(const std::string& text, std::int32_t& value)
{
    char* end = nullptr;
    // For an empty text strtol leaves end at the terminator, as after a whole number, so emptiness
    // is tested apart. A number too large for long comes back as the largest long and fails the
    // upper limit. That limit keeps the value fit for the cast; pick compares it with the real
    // picture size.
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 0 || parsed > 16384)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

int pick(const Options& options)
{
    if (options.files.size() != 3 || !options.output.empty() || options.frames != 1 || !options.script.empty() ||
        !options.dump.empty())
        return fail("pick takes a scene, X and Y (zesg pick --help)", kUsageError);
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Pixels count from 0, so 1023 is the last column of a picture 1024 wide and 1024 is refused.
    if (!parsePixel(options.files[1], x) || !parsePixel(options.files[2], y) || x >= options.width ||
        y >= options.height)
        return fail("pixel (" + options.files[1] + ", " + options.files[2] + ") is not in the " +
                        std::to_string(options.width) + "x" + std::to_string(options.height) + " picture",
                    kUsageError);
    // The scene and view of `zesg render` with the same options.
    Options sceneOptions = options;
    // files also holds X and Y, and chooseScene refuses more than one file, so only the scene's
    // name is kept in the copy.
    sceneOptions.files.resize(1);
    Scene scene;
    if (const int status = chooseScene(sceneOptions, scene); status != 0)
        return status;
    View::zePick hit;
    if (!View::zeScenePicker::pick(scene.root, scene.view, options.width, options.height, x, y, options.time, hit))
    {
        std::printf("pixel: %d %d\nnothing\n", x, y);
        return 0;
    }
    std::string path;
    // Names are joined with "/", without one in front: three nodes a, b and c give "a/b/c".
    for (std::int32_t i = 0; i < hit.path->getCount(); ++i)
        path += (i > 0 ? "/" : "") + nameOf(hit.path->get(i));
    std::printf("pixel: %d %d\npath: %s\ngeometry: %s\ntriangle: attribute %d, primitive %d, first element %d\n"
                "point: %g %g %g\ndistance: %g\n",
                x, y, path.c_str(), nameOf(hit.geometry).c_str(), hit.attrIndex, hit.primitiveIndex,
                hit.trianglePosition, hit.point.x, hit.point.y, hit.point.z, hit.distance);
    return 0;
}

int view(const Options& options)
{
    // The viewer's clock starts at 0 and its own loops decide the frames, so a start time or a
    // frame count has no place here.
    if (!options.output.empty() || options.frames != 1 || options.time != 0)
        return fail("view takes no -o, --frames or --time (zesg view --help)", kUsageError);
    if (!options.dump.empty() && !hasExtension(options.dump, ".png"))
        return fail(options.dump + ": pictures are written as PNG; name the dump .png", kUsageError);
    if (!options.dump.empty() && options.script.empty())
        return fail("--dump needs --script: an interactive window has no last frame to wait for", kUsageError);
    Apps::zeViewerOptions viewer;
    std::string error;
    // The script is parsed before the scene is loaded, so a mistyped step is reported at once and
    // not after a long import.
    if (!options.script.empty() && !Apps::zeViewScript::parse(options.script, viewer.script, error))
        return fail(error, kUsageError);
    Scene scene;
    if (const int status = chooseScene(options, scene); status != 0)
        return status;
    viewer.title = "zesg view: " + (options.files.empty() ? std::string("the demo scene") : options.files[0]);
    viewer.width = options.width;
    viewer.height = options.height;
    viewer.view = scene.view;
    // The framing view is the one the orbit starts from, so only then does the viewer open in its
    // orbit mode; otherwise its line shows viewName until the view changes.
    viewer.orbiting = scene.framing;
    viewer.viewName = scene.viewName;
    viewer.dump = options.dump;
    Apps::zeViewer window(scene.root);
    bool noDevice = false;
    if (!window.run(viewer, noDevice, error))
        return fail(error, noDevice ? kNoDevice : 1);
    return 0;
}

std::string describe(const Apps::zeSceneStats& stats)
{
    return std::to_string(stats.nodes) + " nodes, " + std::to_string(stats.geometries) + " geometries, " +
           std::to_string(stats.triangles) + " triangles, " + std::to_string(stats.textures) + " textures, " +
           std::to_string(stats.cameras) + " cameras, " + std::to_string(stats.lights) + " lights";
}

int import(const Options& options)
{
    if (options.files.size() != 1 || options.output.empty() || options.renderOptions)
        return fail("import takes one model file and -o SCENE.zeb (zesg import --help)", kUsageError);
    if (!hasExtension(options.output, ".zeb"))
        return fail(options.output + ": scene files are written as ZEB; name the output .zeb", kUsageError);
    const std::string& model = options.files[0];
    if (Import::zeSceneFile::isSceneFile(model))
        return fail(model + ": already a scene file, not a model file");
    std::string error;
    Import::zeSceneFile::Loaded loaded = loadFile(model, options, error);
    if (!loaded.root)
        return fail(error);
    if (!Import::zeSceneFile::save(loaded.root, options.output, error))
        return fail(error);
    // Printed only after the save, so a failed import leaves just the error line.
    printNotes(model, loaded.notes);
    std::printf("%s: written from %s (%s)\n", options.output.c_str(), model.c_str(),
                describe(Apps::zeSceneStats::count(loaded.root)).c_str());
    return 0;
}

int print(const Options& options)
{
    if (options.files.size() != 1 || !options.output.empty() || options.renderOptions)
        return fail("print takes one file (zesg print --help)", kUsageError);
    std::string error;
    Import::zeSceneFile::Loaded loaded = loadFile(options.files[0], options, error);
    if (!loaded.root)
        return fail(error);
    Sg::zeSgPrint(loaded.root, 0);
    return 0;
}

/// What a scene file's scene info tells, without a walk of the graph.
void printSceneInfo(const Sg::zeSceneInfo& info)
{
    // The animation times are in nanoseconds and printed as seconds. A null name prints as an
    // empty one, since %s must not be given a null pointer.
    const Math::zeVec3f& up = info.getUpVector();
    std::printf("scene info: \"%s\"\ncamera instances: %d\ntextures listed: %d\nanimation span: %.3f s to %.3f s\n"
                "up: %g %g %g\n",
                info.getName() != nullptr ? info.getName() : "", info.getCameras()->getCount(),
                info.getTextures()->getCount(), static_cast<double>(info.getAnimationBegin()) / 1e9,
                static_cast<double>(info.getAnimationEnd()) / 1e9, up.x, up.y, up.z);
}

// The count comes first, so a scene without animations prints "animations: 0". Mesh and morph
// channels are named only when there are some.
void printAnimations(const std::vector<View::zeAnimationSummary>& animations)
{
    std::printf("animations: %zu\n", animations.size());
    for (const View::zeAnimationSummary& animation : animations)
    {
        std::printf("animation \"%s\": %.3f s, %u node channels", animation.name.c_str(), animation.seconds,
                    animation.nodeChannels);
        if (animation.otherChannels > 0)
            std::printf(", %u mesh and morph channels", animation.otherChannels);
        std::printf("%s\n", animation.played ? " (played)" : "");
    }
}

int info(const Options& options)
{
    if (options.files.size() != 1 || !options.output.empty() || options.renderOptions)
        return fail("info takes one file (zesg info --help)", kUsageError);
    const std::string& file = options.files[0];
    std::string error;
    Import::zeSceneFile::Loaded loaded = loadFile(file, options, error);
    if (!loaded.root)
        return fail(error);
    // These counts take shared objects once, whereas the instance count below follows the paths
    // from the root; a file of few nodes can therefore show far more instances.
    const Apps::zeSceneStats stats = Apps::zeSceneStats::count(loaded.root);
    std::printf("file: %s (%s)\nnodes: %lld\ngeometries: %lld\ntriangles: %lld\ntextures: %lld\ncameras: %lld\n"
                "lights: %lld\nstrips: %lld\ninstances: %llu\n",
                file.c_str(), loaded.isModel ? "model file" : "scene file", static_cast<long long>(stats.nodes),
                static_cast<long long>(stats.geometries), static_cast<long long>(stats.triangles),
                static_cast<long long>(stats.textures), static_cast<long long>(stats.cameras),
                static_cast<long long>(stats.lights), static_cast<long long>(stats.strips),
                static_cast<unsigned long long>(Sg::zeGetInstanceCount(loaded.root)));
    if (loaded.sceneInfo)
        printSceneInfo(*loaded.sceneInfo);
    printNotes(file, loaded.notes);
    printAnimations(loaded.animations);
    return 0;
}

/// Inputs of more triangles than this get a progress line while they are stripped.
constexpr std::int64_t kStripProgressTriangles = 200000;

int strip(const Options& options)
{
    if (options.files.size() != 1 || options.output.empty() || options.renderOptions)
        return fail("strip takes one file and -o SCENE.zeb (zesg strip --help)", kUsageError);
    if (!hasExtension(options.output, ".zeb"))
        return fail(options.output + ": scene files are written as ZEB; name the output .zeb", kUsageError);
    const std::string& file = options.files[0];
    std::string error;
    Import::zeSceneFile::Loaded loaded = loadFile(file, options, error);
    if (!loaded.root)
        return fail(error);
    bool progressShown = false;
    // zeStripGraph changes the graph in place, and the save below writes that same root. It
    // reports the triangles done and the total to this function, which prints nothing for totals
    // below 200000. The carriage return goes back to the start of the line, so each report
    // overwrites the one before.
    const Apps::zeStripReport report = Apps::zeStripGraph(loaded.root, [&](std::int64_t done, std::int64_t total) {
        if (total < kStripProgressTriangles)
            return;
        std::fprintf(stderr, "\rstripping: %lld of %lld triangles", static_cast<long long>(done), static_cast<long long>(total));
        progressShown = true;
    });
    // Ends the progress line, so that what follows on the terminal starts on a new one.
    if (progressShown)
        std::fputc('\n', stderr);
    if (!Import::zeSceneFile::save(loaded.root, options.output, error))
        return fail(error);
    printNotes(file, loaded.notes);
    // A plain strip of n triangles takes n + 2 indices, against 3n in a list, so one strip of 100
    // triangles gives 102 / 100 = 1.020 indices a triangle. The test below avoids a division by
    // zero for a scene without triangles.
    std::printf("%s: written from %s: %lld triangles of %lld meshes in %lld strips of %lld indices (%.3f indices a "
                "triangle), stripped in %.3f ms\n",
                options.output.c_str(), file.c_str(), static_cast<long long>(report.triangles),
                static_cast<long long>(report.meshes), static_cast<long long>(report.strips),
                static_cast<long long>(report.indices),
                report.triangles > 0 ? static_cast<double>(report.indices) / static_cast<double>(report.triangles) : 0.0,
                report.milliseconds);
    return 0;
}

/// A command, its usage and what runs it.
struct Command
{
    const char* name;
    const char* usage;
    int (*run)(const Options&);
};

// main takes the command whose name equals argv[1]. The functions have to be declared above this
// table, and a new command also needs its line in kUsage.
constexpr Command kCommands[] = {
    {"render", kRenderUsage, render},
    {"pick", kPickUsage, pick},
    {"view", kViewUsage, view},
    {"import", kImportUsage, import},
    {"print", kPrintUsage, print},
    {"info", kInfoUsage, info},
    {"strip", kStripUsage, strip},
};

bool isHelp(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Counts only when it stands alone; with more arguments "--version" ends up as an unknown
    // command.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("zesg %s\n", ZE_VERSION);
        return 0;
    }
    if (argc < 2 || isHelp(argv[1]))
    {
        // Help that was asked for goes to the standard output with status 0; a call without
        // arguments is a usage error, so the same text goes to the error stream.
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? kUsageError : 0;
    }
    for (const Command& command : kCommands)
    {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        // Help is looked for only right after the command, before the options are parsed. Further
        // along, "--help" reaches parse, which knows no such option.
        if (argc > 2 && isHelp(argv[2]))
        {
            std::fputs(command.usage, stdout);
            return 0;
        }
        Options options;
        const std::string problem = parse(argc, argv, options);
        if (!problem.empty())
            return fail(problem, kUsageError);
        // The registrations run before the command, which is where files are loaded and saved.
        // Help, --version and errors found by parse return without them.
        libZESg_arkRegister();
        Sg::zeArkRegisterForZEBFiles();
        return command.run(options);
    }
    return fail(std::string("unknown command \"") + argv[1] + "\"; zesg --help lists the commands", kUsageError);
}
