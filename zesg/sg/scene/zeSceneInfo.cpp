/*
 * Rebuilds the summary a scene info keeps about its graph. Textures and animation times come from
 * a flat directory of reachable objects, whereas cameras need a recursive walk, because there the
 * path to each instance matters and not just the object. The results are not refreshed when the
 * root is replaced or the graph changes, so the update methods have to be called again afterwards.
 */
#include <zesg/sg/scene/zeSceneInfo.h>

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectDirEntry.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/animation/zeTransformSource.h>
#include <zesg/sg/nodes/zeCamera.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSceneInfo, zeNode, Attrs::zeTextureList, zeGraphPathList, zeNodeList)
ZE_DEFINE_FIELDS(zeSceneInfo)

namespace {

// Times of a damaged file may sit at the ends of the range.
long long saturatedAdd(long long a, long long b)
{
    long long sum = 0;
    // Overflow needs both operands to have the same sign, so the sign of `b` alone tells which end
    // was passed: the maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return sum;
}

// Gives null for an entry that is not an object entry; the callers pass the result straight to a
// dynamicCast and skip the entry when that yields null.
Core::zeObject* entryObject(Core::zeDirectory* directory, std::int32_t index)
{
    const auto* entry = Core::zeObjectDirEntry::dynamicCast(directory->getShared(index));
    return entry != nullptr ? entry->getObject() : nullptr;
}

} // namespace

zeSmartPointer<Core::zeDirectory> zeSceneInfo::gatherGraph() const
{
    zeSmartPointer<Core::zeDirectory> directory = Core::zeDirectory::_instantiateRefFromPool(getMemoryPool());
    directory->addObject(_sceneGraph.get(), nullptr, Core::zeDirectory::kAddReachable);
    return directory;
}

void zeSceneInfo::updateTextureList()
{
    // A new list is made instead of emptying the old one, so a holder of the earlier list does not
    // see it change.
    _textures = Attrs::zeTextureList::_instantiateRefFromPool(getMemoryPool());
    zeSmartPointer<Core::zeDirectory> directory = gatherGraph();
    for (std::int32_t i = 0; i < directory->getSharedCount(); ++i)
        if (auto* texture = Attrs::zeTextureAttr::dynamicCast(entryObject(directory.get(), i)))
            _textures->append(texture);
}

void zeSceneInfo::updateAnimationTime()
{
    // The temporary smart pointer lives until the end of the full expression, which keeps the
    // directory alive during the call.
    updateAnimationTime(gatherGraph().get());
}

void zeSceneInfo::updateAnimationTime(Core::zeDirectory* directory)
{
    // Starting both ends at 0 and only widening them keeps time 0 in the span. One source running
    // from 100 to 250 gives 0 to 250, and a null directory or one without sources gives 0 to 0.
    _animationBegin = 0;
    _animationEnd = 0;
    for (std::int32_t i = 0; directory != nullptr && i < directory->getSharedCount(); ++i)
    {
        auto* source = zeTransformSource::dynamicCast(entryObject(directory, i));
        if (source == nullptr)
            continue;
        const long long begin = source->getFirstFrameTime();
        long long end = source->getLastFrameTime();
        // A sequence may run on past its last key: it lasts its duration from its first one.
        if (auto* sequence = zeTransformSequence1_5::dynamicCast(source))
            end = std::max(end, saturatedAdd(begin, sequence->getDuration()));
        if (begin < _animationBegin)
            _animationBegin = begin;
        if (end > _animationEnd)
            _animationEnd = end;
    }
}

void zeSceneInfo::updateCameraList()
{
    // Replaced before the root is tested, so a scene info without a graph ends with an empty list
    // and not a stale one.
    _cameras = zeGraphPathList::_instantiateRefFromPool(getMemoryPool());
    if (_sceneGraph == nullptr)
        return;
    zeSmartPointer<zeGraphPath> path = zeGraphPath::_instantiateRefFromPool(getMemoryPool());
    path->configure(_sceneGraph.get());
    collectCameras(path.get());
}

// Recurses once a level: graphs are at most zeGroup::kMaxDepth deep.
void zeSceneInfo::collectCameras(zeGraphPath* path)
{
    zeNode* node = path->getTop();
    if (const zeGroup* group = zeGroup::dynamicCast(node))
    {
        const std::int32_t count = group->getChildCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            // One path object serves the whole walk, so each push needs its pop before the next
            // child; otherwise later cameras would be recorded under the wrong parents.
            path->pushNode(i);
            collectCameras(path);
            path->popNode();
        }
    }
    if (zeCamera::dynamicCast(node) == nullptr)
        return;
    // Each camera gets a path object of its own, since `path` goes on being pushed and popped
    // after this call returns.
    zeSmartPointer<zeGraphPath> camera = zeGraphPath::_instantiateRefFromPool(getMemoryPool());
    camera->configure(path);
    _cameras->append(camera.get());
}

void* zeSceneInfo::resolve(const char* name, Core::zeDirectory* directory)
{
    // Both names are tested for null before strcmp, which must not be given a null pointer. The
    // root returned may itself be null when no graph is set.
    if (name != nullptr && getName() != nullptr && std::strcmp(name, getName()) == 0)
        return _sceneGraph.get();
    return zeInfo::resolve(name, directory);
}

} // namespace Qel::Sg
