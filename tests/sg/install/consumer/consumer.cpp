// Loads the library the way an application does, builds a graph, saves it, reads it back and
// counts its nodes with handlers of its own.

#include <zesg/platform/core/zeLibrary.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <cstdio>
#include <vector>

using namespace Qel;
using namespace Qel::Core;
using namespace Qel::Sg;

namespace {

// The handlers have a fixed signature with no room for a counter, so the count lives at file
// level.
int visited = 0;

ZE_TRAVERSAL_RETURN countNode(zeTraversal*, zeObject*)
{
    ++visited;
    return ZE_TRAVERSAL_CONTINUE;
}

// Counts the group itself, then lets zeTraverseGroup go on to its children. Without that call the
// traversal would end at the root with a count of 1.
ZE_TRAVERSAL_RETURN countGroup(zeTraversal* traversal, zeObject* group)
{
    ++visited;
    return zeTraverseGroup(traversal, group);
}

// root with two groups that share one leaf: five nodes on the paths from the root.
zeSmartPointer<zeGroup> makeGraph()
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeNode> leaf = zeNode::_instantiateRef();
    for (int i = 0; i < 2; ++i)
    {
        zeSmartPointer<zeGroup> group = zeGroup::_instantiateRef();
        group->appendChild(leaf);
        root->appendChild(group);
    }
    return root;
}

// Returns null when reading fails, when nothing was read, or when the first entry is not a
// zeGroup. The returned smart pointer keeps the graph alive after both contents objects are gone.
zeSmartPointer<zeGroup> saveAndRead(zeGroup* root)
{
    zeZEBContents contents;
    contents.entries.push_back({zeStringRef("root"), root});
    std::vector<std::uint8_t> bytes;
    zeZEBWriter().writeToMemory(contents, bytes);
    zeZEBContents read;
    if (zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "consumer", read) != kSuccess || read.entries.empty())
        return nullptr;
    return zeGroup::dynamicCast(read.entries[0].object.get());
}

} // namespace

// The exit code names the stage that failed: 1 for loading the library, 2 for the round trip, 3
// for the node count.
int main()
{
    zeSmartPointer<zeObject> object;
    createLibraryObject(object);
    zeLibrary* library = zeLibrary::dynamicCast(object.get());
    if (library == nullptr || !library->registerClasses())
        return 1;
    zeArkRegisterForZEBFiles();

    zeSmartPointer<zeGroup> root = saveAndRead(makeGraph());
    if (root == nullptr || root->getChild(0)->getParentCount() != 1)
        return 2;
    zeSmartPointer<zeTraversal> traversal = zeTraversal::_instantiateRef();
    // The handlers go into a copy, leaving the table the traversal came with unchanged. The copy
    // must be installed before setFunction is called, so that the handlers land in it.
    zeSmartPointer<zeObject> table = traversal->getTraversalFunctions()->createCopyRef(kZECopyShallow);
    traversal->setTraversalFunctions(zeTraversalFunctionList::dynamicCast(table.get()));
    traversal->setFunction(zeGroup::getClassMetaSafe(), &countGroup);
    traversal->setFunction(zeNode::getClassMetaSafe(), &countNode);
    traversal->apply(root);
    std::printf("visited %d nodes\n", visited);
    // There are four objects but five visits: the root, two groups, and the shared leaf once under
    // each group.
    return visited == 5 ? 0 : 3;
}
