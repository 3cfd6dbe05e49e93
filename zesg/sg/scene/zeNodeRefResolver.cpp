/*
 * Turns a file name, node name, class and ordinal into a node of another scene file. resolveObject
 * drives the work: it vets the name, locates the file, refuses one already on the reference chain,
 * loads it, passes the chain on to the resolvers inside it and searches its graph. The chain is
 * the state that links one resolution to the next, so it has to be handed on before a nested
 * resolver is asked to resolve.
 */
#include <zesg/sg/scene/zeNodeRefResolver.h>

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectDirEntry.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeInstanceCount.h>
#include <zesg/sg/scene/zeSceneInfo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeNodeRefResolver)
ZE_DEFINE_FIELDS(zeNodeRefResolver)

namespace {

// Relative, without a root and without "..": the name stays inside the folder it is looked up in.
bool staysInSearchFolders(const char* name)
{
    const std::filesystem::path path(name);
    if (path.has_root_path())
        return false;
    // The test is on whole path components, so "a/../b" is refused while "a..b" passes.
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return false;
    return true;
}

zeSceneInfo* firstSceneInfo(const Core::zeDirectory* directory)
{
    const Core::zeObjectList* infos = directory->getInfoList();
    for (std::int32_t i = 0; infos != nullptr && i < infos->getCount(); ++i)
        if (auto* info = zeSceneInfo::dynamicCast(infos->get(i)))
            return info;
    return nullptr;
}

// Pre-order, children in list order; `remaining` counts down the matches still to skip. The
// recursion is bounded by the depth of graphs (zeGroup::kMaxDepth).
template <class Match>
zeNode* search(zeNode* node, const Match& match, std::int32_t& remaining)
{
    // A match lowers the count before the children are visited, so a parent precedes its
    // descendants. With `remaining` at 2 and a matching root, the root takes it to 1 and the next
    // match, taking it to 0, is returned. The count is shared by reference across the whole
    // recursion.
    if (match(node) && --remaining == 0)
        return node;
    if (const zeGroup* group = zeGroup::dynamicCast(node))
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
            if (zeNode* found = search(group->getChild(i), match, remaining))
                return found;
    return nullptr;
}

} // namespace

Core::zeMetaObject* zeNodeRefResolver::getNodeType() const
{
    // The class is stored by name and looked up on each call, so a null result can mean either no
    // class set or a name that is not registered; find tells the two apart.
    return _nodeType.isNull() ? nullptr : Core::zeMetaObject::findType(_nodeType.c_str());
}

void zeNodeRefResolver::setNodeType(Core::zeMetaObject* type)
{
    _nodeType = Core::zeStringRef(type != nullptr ? type->getName() : nullptr);
}

bool zeNodeRefResolver::matches(const zeNode* node, const Core::zeMetaObject* type) const
{
    // The stored name, not `type`, decides whether the class is tested. `type` is passed in so
    // that one lookup serves the whole search.
    if (!_nodeType.isNull() && !(_matchExactType ? node->isOfExactType(type) : node->isOfType(type)))
        return false;
    // Once a name is asked for, an unnamed node cannot match; the null test also guards strcmp.
    return _nodeName.isNull() || (node->getName() != nullptr && std::strcmp(node->getName(), _nodeName.c_str()) == 0);
}

zeNode* zeNodeRefResolver::find(zeNode* root) const
{
    const Core::zeMetaObject* type = getNodeType();
    // A class name that resolves to no type must stop here, since matches would otherwise hand a
    // null type to the node's class test. Ordinals below 1 would never count down to zero.
    if (root == nullptr || _nthNode < 1 || (!_nodeType.isNull() && type == nullptr))
        return nullptr;
    std::int32_t remaining = _nthNode;
    return search(root, [&](const zeNode* node) { return matches(node, type); }, remaining);
}

bool zeNodeRefResolver::isOnChain(const char* path) const
{
    const std::string_view chain = _referenceChain.isNull() ? std::string_view() : _referenceChain.c_str();
    for (std::size_t start = 0; start < chain.size();)
    {
        // The last path has no newline after it, so npos is cut back to the chain's length. For
        // "a\nbc" the pieces are [0,1) and [2,4), then `start` becomes 5 and the loop ends.
        const std::size_t end = std::min(chain.find('\n', start), chain.size());
        if (chain.substr(start, end - start) == path)
            return true;
        start = end + 1;
    }
    return false;
}

// The resolvers that a file loaded for this one holds in its graph continue its chain. Paths,
// not pointers: they may outlive the resolver that loaded them, and must not keep it alive.
void zeNodeRefResolver::adoptResolvers(zeSceneInfo* info, const std::string& path)
{
    // A resolver without a chain that loads B gives B's resolvers the chain "B". If one of them
    // loads A, the resolvers in A get "B\nA", and a reference from there back to B is refused.
    const std::string chain = _referenceChain.isNull() ? path : std::string(_referenceChain.c_str()) + '\n' + path;
    const Core::zeStringRef chainRef(chain.c_str());
    zeSmartPointer<Core::zeDirectory> reachable = Core::zeDirectory::_instantiateRef();
    reachable->addObject(info, nullptr, Core::zeDirectory::kAddReachable);
    for (std::int32_t i = 0; i < reachable->getSharedCount(); ++i)
        if (auto* entry = Core::zeObjectDirEntry::dynamicCast(reachable->getShared(i)))
            if (auto* resolver = zeNodeRefResolver::dynamicCast(entry->getObject()))
                resolver->_referenceChain = chainRef;
}

bool zeNodeRefResolver::resolveObject(Core::zeObject*, Core::zeMetaField*)
{
    // Clearing first means that each early return below leaves the resolved object null.
    setResolvedObject(nullptr);
    const char* filename = _filename.c_str();
    if (filename == nullptr || filename[0] == '\0')
    {
        Core::zeReportWarning("zeNodeRefResolver: a node reference names no file");
        return false;
    }
    if (!staysInSearchFolders(filename))
    {
        Core::zeReportWarning("zeNodeRefResolver: \"%s\" is refused: a referenced file must lie in the folders scene files are searched in", filename);
        return false;
    }
    // The chain records and compares the path found here, not the name as written in the
    // reference.
    const std::string path = Core::zeZEBResource.findFile(filename);
    if (path.empty())
    {
        Core::zeReportWarning("zeNodeRefResolver: the referenced file \"%s\" is missing", filename);
        return false;
    }
    // Checked before the load, so a circular reference costs no further loading.
    if (isOnChain(path.c_str()))
    {
        Core::zeReportWarning("zeNodeRefResolver: \"%s\" refers back to itself; the circular reference is not followed", filename);
        return false;
    }
    zeSmartPointer<Core::zeDirectory> directory = Core::zeZEBResource.load(filename);
    if (!directory || !directory->isLoadSuccessful())
    {
        Core::zeReportWarning("zeNodeRefResolver: the referenced file \"%s\" cannot be read", filename);
        return false;
    }
    // Held by a smart pointer because the directory it came from is released before the search.
    zeSmartPointer<zeSceneInfo> info = firstSceneInfo(directory.get());
    if (!info)
    {
        Core::zeReportWarning("zeNodeRefResolver: the referenced file \"%s\" holds no scene info", filename);
        return false;
    }
    adoptResolvers(info.get(), path);
    // The scene info, held here, keeps the graph alive once the file is forgotten.
    Core::zeZEBResource.unload(filename);
    directory = nullptr;
    // Counted ahead of the search, which visits a shared group again for each path to it and so
    // takes time in proportion to instances, not to distinct nodes.
    if (zeGetInstanceCount(info->getSceneGraph()) > kMaxSearchedInstances)
    {
        Core::zeReportWarning("zeNodeRefResolver: the graph of \"%s\" has too many instances to search", filename);
        return false;
    }
    // A scene info without a graph also ends up here: find returns null for a null root.
    zeNode* found = find(info->getSceneGraph());
    if (found == nullptr)
    {
        Core::zeReportWarning("zeNodeRefResolver: no node of \"%s\" matches the reference", filename);
        return false;
    }
    setResolvedObject(found);
    return true;
}

} // namespace Qel::Sg
