#include "fuzz/zeSceneExercise.h"

#include "fuzz/zeCharacterFuzzSeeds.h"

#include <zesg/platform/core/zeOutput.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeInstanceCount.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/scene/zeSceneInfo.h>
#include <zesg/sg/tools/zeSgPrint.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <vector>

namespace Qel::Fuzz {

namespace {

/// A graph of more instances is not drawn or copied: a few hundred bytes of shared groups can
/// stand for billions, which would time the fuzzer out rather than find a fault (the command
/// refuses them the same way).
constexpr std::uint64_t kMaxInstances = 100'000;

/// One traversal for every input, as an application keeps one from frame to frame (making its
/// attribute stacks would take most of a run).
struct Drawer
{
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Sg::zeFrustCullTraversal> traversal = Sg::zeFrustCullTraversal::_instantiateRef();

    Drawer()
    {
        traversal->setVisualContext(context);
        traversal->setUserTimeState(true);
    }
};

void draw(Sg::zeNode* root)
{
    static Drawer* drawer = new Drawer();
    Gfx::zeRecordingVisualContext* context = drawer->context.get();
    Sg::zeFrustCullTraversal* traversal = drawer->traversal.get();
    Math::zeMatrix44f projection;
    projection.makePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
    for (std::int64_t time : {0LL, 1'500'000'000LL})
    {
        traversal->setTimeAsLong(time);
        traversal->pushProjectionMatrix(&projection);
        traversal->apply(root);
        traversal->popProjectionMatrix();
        context->clearRecord();
        traversal->getOutput()->apply(context);
        traversal->reset();
    }
}

/// Swallows the outlines of the graphs read.
class Discard : public Core::zeOutput::Sink
{
public:
    void write(const char*, std::size_t) override {}
    void flush() override {}
};

/// What an application asks of a file's description: its outline, and a scene info's lists
/// brought up to date.
void describe(const Core::zeZEBContents& contents)
{
    static Discard discard;
    Core::zeOutput::Sink* previous = Core::zeOutput::setStandardOutSink(&discard);
    for (const Core::zeZEBEntry& entry : contents.entries)
        if (Sg::zeNode* node = Sg::zeNode::dynamicCast(entry.object.get()))
            Sg::zeSgPrint(node, 0);
    Core::zeOutput::setStandardOutSink(previous);
    for (const zeSmartPointer<Core::zeObject>& object : contents.infos)
    {
        auto* info = Sg::zeSceneInfo::dynamicCast(object.get());
        if (info == nullptr || Sg::zeGetInstanceCount(info->getSceneGraph()) > kMaxInstances)
            continue;
        info->updateCameraList();
        info->updateTextureList();
        info->updateAnimationTime();
    }
}

/// "" when `contents` writes and the bytes read back, else what failed.
std::string writeAndReadBack(const Core::zeZEBContents& contents, const char* what)
{
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter writer;
    if (writer.writeToMemory(contents, bytes) != kSuccess)
        return std::string("the writer refuses the ") + what + ": " + writer.getError();
    Core::zeZEBContents read;
    Core::zeZEBReader reader;
    if (reader.readFromMemory(bytes.data(), bytes.size(), what, read) != kSuccess)
        return std::string("the ") + what + " as written does not read back: " + reader.getError();
    return "";
}

} // namespace

void zeRegisterSceneClasses()
{
    static const bool registered = [] {
        libZESg_arkRegister();
        Sg::zeArkRegisterForZEBFiles();
        return true;
    }();
    (void)registered;
}

std::string zeExerciseSceneFile(const std::uint8_t* bytes, std::size_t size)
{
    zeRegisterSceneClasses();
    Core::zeZEBContents contents;
    if (Core::zeZEBReader().readFromMemory(bytes, size, "fuzz input", contents) != kSuccess)
        return "";
    describe(contents);
    zeExerciseCharacters(contents);
    Core::zeZEBContents copies;
    for (const Core::zeZEBEntry& entry : contents.entries)
    {
        Sg::zeNode* node = Sg::zeNode::dynamicCast(entry.object.get());
        if (node == nullptr || Sg::zeGetInstanceCount(node) > kMaxInstances)
            continue;
        draw(node);
        copies.entries.push_back({entry.name, node->createCopyRef(Core::kZECopyDeep)});
        draw(static_cast<Sg::zeNode*>(copies.entries.back().object.get()));
    }
    std::string problem = writeAndReadBack(contents, "graph read");
    return problem.empty() ? writeAndReadBack(copies, "copy of the graph read") : problem;
}

} // namespace Qel::Fuzz
