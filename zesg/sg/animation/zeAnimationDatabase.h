#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeAnimation.h>

namespace Qel::Sg {

class zeCompileTraversal;
class zeNode;

/// The animations of a scene file, by name, for other files to refer to.
///
/// Scene files refer to an object of the database by (database name, object name): the name of
/// an animation, the database's own name, or "__TS__<animation> <track>" for the source of track
/// <track> of <animation>. A file whose database is not loaded when it is read gets null
/// references, with a warning from the reader naming each one. Names are exact (case-sensitive).
class zeAnimationDatabase : public Core::zeInfo
{
    ZE_OBJECT(zeAnimationDatabase, Core::zeInfo)

public:
    /// The first animation named `name`, or null.
    zeAnimation* getAnimation(const char* name) const;
    /// Animation `index`, or null outside the list.
    zeAnimation* getAnimation(int index) const;
    int getAnimationCount() const { return _animationList ? _animationList->getCount() : 0; }
    zeAnimationList* getAnimationList() const { return _animationList.get(); }
    /// Appends `animation` (a reference is taken); false for null.
    bool addAnimation(zeAnimation* animation);

    /// Makes an animation named `name` of the transforms under `node` (one track per transform,
    /// each with a copy of the transform's source or its constant rotation) through a compile
    /// traversal of the database's own, and appends it. False for a null node.
    bool extractAnimationFromGraph(zeNode* node, zeSmartPointer<zeAnimation>& animation, const char* name);
    /// The same through `traversal`, which must select the nodes to record; it is applied from
    /// the identity and reset afterwards.
    bool extractAnimationFromGraph(zeNode* node, zeSmartPointer<zeAnimation>& animation, const char* name,
                                   zeCompileTraversal* traversal);

    /// The object that `name` stands for: the database, an animation or a track's source; null
    /// when the database has none.
    void* resolve(const char* name, Core::zeDirectory* directory) override;
    /// Publishes `object` in `directory` under its name in the database: the database itself,
    /// a named animation, or the source of an animation's track. False when it is none of them.
    bool attemptResolve(Core::zeDirectory* directory, void* object) override;

    /// The prefix of the names of track sources.
    static constexpr const char* kTrackSourcePrefix = "__TS__";

#define zeAnimationDatabase_FIELDS(FIELD) FIELD(zeSmartPointer<zeAnimationList>, animationList, .construct())
    ZE_FIELDS(zeAnimationDatabase)

private:
    zeTransformSource* resolveTrackSource(const char* reference) const;
};

/// A counted list of animation databases.
class zeAnimationDatabaseList : public Core::zeTObjectList<zeAnimationDatabase, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationDatabaseList, Core::zeObjectList)
};

} // namespace Qel::Sg
