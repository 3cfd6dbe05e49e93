// The intersection seeds of the scene fuzzer's corpus, and every damaged form of them (cut short,
// or with any one byte changed), fail cleanly or read into objects that still work: a traversal
// or probe read from a file runs a query.

#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Qel;

namespace zeSgCorpusTest {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Sg::ZE_TRAVERSAL_RETURN ignore(Sg::zeTraversal*, Sg::zeNode*, Sg::zeHit*)
{
    return Sg::ZE_TRAVERSAL_CONTINUE;
}

/// Uses what a read gave: a traversal runs a query over a small graph, a probe joins one.
void exercise(const Core::zeZEBContents& contents)
{
    zeSmartPointer<Sg::zeGroup> root = Sg::zeGroup::_instantiateRef();
    zeSmartPointer<Sg::zeGroup> child = Sg::zeGroup::_instantiateRef();
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    box->set({-1, -1, -1}, {1, 1, 1});
    child->setBound(box.get());
    root->appendChild(child);
    zeSmartPointer<Sg::zeGroup> leaf = Sg::zeGroup::_instantiateRef();
    child->appendChild(leaf);
    for (const auto& entry : contents.entries)
    {
        zeSmartPointer<Sg::zeIntersectTraversal> traversal = Sg::zeIntersectTraversal::dynamicCast(entry.object.get());
        if (!traversal)
        {
            traversal = Sg::zeIntersectTraversal::_instantiateRef();
            if (auto* probe = Sg::zeProbe::dynamicCast(entry.object.get()))
                traversal->setProbe(probe);
        }
        traversal->setHitFunction(ignore);
        traversal->setMode(Sg::zeIntersectTraversal::RAYS_VOLUME);
        traversal->apply(root);
        EXPECT_EQ(traversal->getNodeStack()->getCount(), 0);
    }
}

TEST(zeSgCorpus, SeedsReadAndDamagedSeedsFailCleanly)
{
    Sg::zeArkRegisterForZEBFiles();
    Qel::Test::zeWarningCollector quiet;
    int seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(ZE_SCENE_CORPUS_DIR))
    {
        if (file.path().filename().string().rfind("seed-intersect-", 0) != 0)
            continue;
        ++seeds;
        const std::vector<std::uint8_t> bytes = readBytes(file.path());
        Core::zeZEBContents contents;
        ASSERT_EQ(Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "seed", contents), kSuccess)
            << file.path();
        exercise(contents);
        for (std::size_t size = 0; size < bytes.size(); ++size)
        {
            Core::zeZEBContents cut;
            if (Core::zeZEBReader().readFromMemory(bytes.data(), size, "cut", cut) == kSuccess)
                exercise(cut);
        }
        for (std::size_t at = 0; at < bytes.size(); ++at)
        {
            std::vector<std::uint8_t> damaged = bytes;
            damaged[at] ^= 0xA5;
            Core::zeZEBContents read;
            if (Core::zeZEBReader().readFromMemory(damaged.data(), damaged.size(), "damaged", read) == kSuccess)
                exercise(read);
        }
    }
    EXPECT_GT(seeds, 0);
}

} // namespace zeSgCorpusTest
