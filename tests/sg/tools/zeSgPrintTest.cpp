/*
 * Prints scene graphs and compares the captured text with the expected lines. Capture takes over
 * the standard output for as long as it lives, so a test builds its graph first, then creates the
 * capture, prints and reads the lines. Addresses in the expected text are taken from the live
 * objects with hex, since they differ from run to run.
 */
#include <zesg/sg/tools/zeSgPrint.h>

#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/core/zeOutput.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSgPrintTest {

/// What the printer writes, as lines.
class Capture : public Core::zeOutput::Sink
{
public:
    // The earlier sink is kept and put back by the destructor, so captures may be nested as long
    // as they end in reverse order, as local variables do.
    Capture() { previous = Core::zeOutput::setStandardOutSink(this); }
    ~Capture() { Core::zeOutput::setStandardOutSink(previous); }

    // Appends by length, so the text need not end in a null character.
    void write(const char* text, std::size_t length) override { output.append(text, length); }
    void flush() override {}

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream stream(output);
        // getline drops the line breaks, and a break at the very end of the output adds no empty
        // line.
        for (std::string line; std::getline(stream, line);)
            result.push_back(line);
        return result;
    }

    std::string output;

private:
    Core::zeOutput::Sink* previous = nullptr;
};

std::string hex(const void* object)
{
    char text[32];
    // Upper-case digits without prefix or padding, as the printer writes them; the form of %p
    // would depend on the platform. A 64-bit address takes 16 digits, well within the buffer.
    std::snprintf(text, sizeof(text), "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
    return text;
}

zeSmartPointer<zeGroup> group(const char* name)
{
    zeSmartPointer<zeGroup> g = zeGroup::_instantiateRef();
    g->setName(name);
    return g;
}

// root ─┬─ spin (keyframed) ── geometry (2 triangles)
//       ├─ shared ── leaf
//       └─ shared                (the same group again)
TEST(zeSgPrint, OutlinesASmallGraphLineForLine)
{
    zeSmartPointer<zeGroup> root = group("root");
    zeSmartPointer<zeTransform> spin = zeTransform::_instantiateRef();
    spin->setName("spin");
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    // The two times appended here are the "2 keys" in the expected line.
    sequence->_timeListLong->append(0);
    sequence->_timeListLong->append(1'000'000'000);
    spin->setTransformSource(sequence);
    zeSmartPointer<Attrs::zeGeometryAttr> triangles = makeTriangles(2);
    zeSmartPointer<zeGeometry> geometry = makeGeometry({triangles});
    zeSmartPointer<zeGroup> shared = group("shared");
    shared->appendChild(zeSmartPointer<zeNode>(zeNode::_instantiateRef()));
    root->appendChild(spin);
    spin->appendChild(geometry);
    root->appendChild(shared);
    // The second visit of the same group is printed as instance number 1, counting from zero, and
    // its leaf is not listed again.
    root->appendChild(shared);

    Capture capture;
    zeSgPrint(root, 0);
    const std::vector<std::string> expected = {
        "zeGroup named \"root\"",
        "|--->zeTransform named \"spin\" : zeTransformSequence1_5[" + hex(sequence.get()) + "] 2 keys",
        "   |--->zeGeometry",
        "            -(zeGeometryAttr) " + hex(triangles.get()) + " 2 tris, 6 verts",
        "|--->zeGroup named \"shared\"",
        "   |--->zeNode",
        "|---> * Instance number 1 of zeGroup named \"shared\"",
    };
    EXPECT_EQ(capture.lines(), expected);
}

TEST(zeSgPrint, SummarisesAttributesByKind)
{
    zeSmartPointer<Attrs::zeGeometryAttr> odd = makeGeometryAttr(Gfx::ZE_GFX_DRAW_POINTS, 1, 4);
    // Set directly on the field to get a type the printer has no name for; it must print "-" in
    // place of the primitive count and still give the vertices.
    odd->_primitiveType = static_cast<Gfx::ZE_GFX_DRAW>(6); // as a damaged file may hold
    zeSmartPointer<Attrs::zeGeometryAttr> strips = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 2, 8);
    // Never configured, so it has no vertices and the printer writes a sentence where the counts
    // would be.
    zeSmartPointer<Attrs::zeGeometryAttr> empty = Attrs::zeGeometryAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeVertexBlendMatrixListAttr> matrices = Attrs::zeVertexBlendMatrixListAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeVertexBlendStateAttr> blend = Attrs::zeVertexBlendStateAttr::_instantiateRef();
    blend->setEnable(true);
    zeSmartPointer<zeGeometry> geometry = makeGeometry({odd, strips, empty, matrices, blend});

    Capture capture;
    // Starts at depth 3, which moves the whole outline to the right: the node line begins after 5
    // * (3 - 2) + 3 = 8 spaces.
    zeSgPrint(geometry, 3);
    // Attribute lines are indented by 5 for each level, here 5 * 3 = 15, plus the two spaces
    // written in front of the dash.
    const std::string indent(15, ' ');
    const std::vector<std::string> expected = {
        "        |--->zeGeometry",
        indent + "  -(zeGeometryAttr) " + hex(odd.get()) + " -, 4 verts",
        indent + "  -(zeGeometryAttr) " + hex(strips.get()) + " 2 tri strips, 8 verts",
        indent + "  -(zeGeometryAttr) " + hex(empty.get()) + " This geometry has no vertex data.",
        indent + "  -(zeVertexBlendMatrixListAttr) " + hex(matrices.get()) + "  0 mats",
        indent + "  -(zeVertexBlendStateAttr) " + hex(blend.get()) + " enable",
    };
    EXPECT_EQ(capture.lines(), expected);

    // A second capture, because the first already holds text. The raw output is checked so that
    // even a lone line break would fail the test.
    Capture none;
    zeSgPrint(nullptr, 0);
    EXPECT_TRUE(none.output.empty());
}

// Graphs are at most zeGroup::kMaxDepth deep (groups refuse deeper children and the reader
// deeper files); the printer keeps its own stack, so the deepest graph costs it no call depth.
TEST(zeSgPrint, PrintsTheDeepestGraphAndEveryNodeOnce)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeGroup* tip = root;
    // Starts at 1 because the root is the first level, which makes kMaxDepth groups in all and as
    // many printed lines.
    for (std::int32_t level = 1; level < zeGroup::kMaxDepth; ++level)
    {
        zeSmartPointer<zeGroup> child = zeGroup::_instantiateRef();
        // A refused child gives a negative index; the test stops there and reports the level,
        // since going on would build a different graph.
        ASSERT_GE(tip->appendChild(child), 0) << level;
        // `child` ends with this iteration; the group behind `tip` lives on because its parent
        // holds it.
        tip = child;
    }
    Capture capture;
    zeSgPrint(root, 0);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(zeGroup::kMaxDepth));
    // The last group is at depth kMaxDepth - 1, and a node at depth d is indented by 5 * (d - 2) +
    // 3: 3 spaces at depth 2, 8 at depth 3.
    EXPECT_EQ(lines.back(), std::string(5 * (zeGroup::kMaxDepth - 3) + 3, ' ') + "|--->zeGroup");
}

} // namespace zeSgPrintTest
