/*
 * Walks a scene graph depth first from a given root and writes an indented line for each node it
 * meets, followed by lines for the attributes when the node is an attribute set. A stack of
 * pending nodes supplies the next node, and a map keyed by node address decides whether it is
 * expanded or only marked as a repeat, which also ends any cycle. The helpers write fragments of
 * the current line straight to the output, so the order of their calls is the order of the text.
 */
#include <zesg/sg/tools/zeSgPrint.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeOutput.h>
#include <zesg/sg/animation/zeTransformSequence.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace Qel::Sg {

namespace {

using Core::zeOutput;

void print(const char* text)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    zeOutput::toStandardOut("%s", text);
    zeOutput::flushStandardOut();
}

unsigned long long addressOf(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

// `count` indentation steps of five spaces.
void printSpaces(int count)
{
    // Under printf rules a negative width still pads, by its absolute value, so a negative count
    // has to leave here.
    if (count <= 0)
        return;
    zeOutput::toStandardOut("%*s", 5 * count, "");
    zeOutput::flushStandardOut();
}

void printPrefix(int depth)
{
    if (depth <= 0)
        return;
    if (depth >= 2)
    {
        // The arrow starts at column 0 for depth 1, at 3 for depth 2 and at 5 + 3 = 8 for depth 3.
        printSpaces(depth - 2);
        print("   ");
    }
    print("|--->");
}

void printNodeText(const zeNode* node)
{
    const char* className = node->getMeta()->getName();
    if (node->getName() != nullptr)
        zeOutput::toStandardOut("%s named \"%s\"", className, node->getName());
    else
        zeOutput::toStandardOut("%s", className);
    zeOutput::flushStandardOut();
    const auto* transform = zeTransform::dynamicCast(node);
    // Anything but a transform leaves the source null, and its line then ends after the name.
    zeTransformSource* source = transform != nullptr ? transform->getTransformSource() : nullptr;
    if (source == nullptr)
        return;
    zeOutput::toStandardOut(" : %s[%llX]", source->getMeta()->getName(), addressOf(source));
    zeOutput::flushStandardOut();
    if (const auto* sequence = zeTransformSequence::dynamicCast(source))
    {
        zeOutput::toStandardOut(" %d keys", sequence->getKeyFrameCount());
        zeOutput::flushStandardOut();
    }
}

void printGeometry(const Attrs::zeGeometryAttr* geometry)
{
    if (geometry->getVertexArray() == nullptr)
    {
        print("This geometry has no vertex data.");
        return;
    }
    static const char* const kPrimitiveFormats[] = {"%d points", "%d lines", "%d line strips",
                                                    "%d tris",   "%d tri strips", "%d fans"};
    // As an unsigned number a negative type becomes a huge one, so a single comparison guards both
    // ends of the table. The table's order must follow the values of the primitive types.
    const auto type = static_cast<std::uint32_t>(geometry->getPrimitiveType());
    if (type < std::size(kPrimitiveFormats))
        zeOutput::toStandardOut(kPrimitiveFormats[type], static_cast<int>(geometry->getPrimitiveCount()));
    else
        zeOutput::toStandardOut("-");
    zeOutput::toStandardOut(", %d verts", geometry->getVertexCount());
    zeOutput::flushStandardOut();
}

void printAttribute(const Attrs::zeAttr* attribute, int depth)
{
    printSpaces(depth);
    zeOutput::toStandardOut("  -(%s) %llX ", attribute != nullptr ? attribute->getMeta()->getName() : "null",
                            addressOf(attribute));
    zeOutput::flushStandardOut();
    if (const auto* geometry = Attrs::zeGeometryAttr::dynamicCast(attribute))
        printGeometry(geometry);
    else if (const auto* matrices = Attrs::zeVertexBlendMatrixListAttr::dynamicCast(attribute))
    {
        zeOutput::toStandardOut(" %d mats", matrices->getMatrixCount());
        zeOutput::flushStandardOut();
    }
    else if (const auto* blend = Attrs::zeVertexBlendStateAttr::dynamicCast(attribute))
        print(blend->isEnabled() ? "enable" : "disable");
    print("\n");
}

struct Pending
{
    zeNode* node;
    // Indentation level of the node's own line; its children are pushed with one more.
    int depth;
};

} // namespace

// An explicit stack rather than recursion, and a map of the nodes seen rather than a scan of
// them: an outline is asked for when something is wrong with a graph, so the printer must cope
// with the largest ones.
void zeSgPrint(zeNode* root, int depth)
{
    if (root == nullptr)
        return;
    std::unordered_map<const zeNode*, int> encounters;
    std::vector<Pending> pending{{root, depth}};
    while (!pending.empty())
    {
        // A copy, because pop_back destroys the stack's element.
        const Pending current = pending.back();
        pending.pop_back();
        // Inserts 0 at the first meeting and leaves an existing count alone. The second meeting
        // therefore prints instance number 1, the third number 2.
        auto [seen, isFirst] = encounters.try_emplace(current.node, 0);
        printPrefix(current.depth);
        if (!isFirst)
        {
            zeOutput::toStandardOut(" * Instance number %d of ", ++seen->second);
            zeOutput::flushStandardOut();
        }
        printNodeText(current.node);
        print("\n");
        if (!isFirst)
            continue;
        if (const auto* set = zeAttrSet::dynamicCast(current.node))
            for (std::int32_t i = 0; i < set->getAttrCount(); ++i)
                printAttribute(set->getAttr(i), current.depth);
        // Children are pushed last to first so that child 0 is popped first, and its whole subtree
        // is printed before child 1.
        if (const auto* group = zeGroup::dynamicCast(current.node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                pending.push_back({group->getChild(i), current.depth + 1});
    }
}

} // namespace Qel::Sg
