#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/sg/animation/zeAnimationToken.h>

namespace Qel::Sg {

class zeNode;

/// A table from transform names to transform sources, kept sorted by name (byte order, unique):
/// it re-attaches animation to the transforms of a graph (patchAnimation) and lets other scene
/// files refer to its sources by the transform's name. A table read from a file is sorted again
/// and keeps the first token of each name.
class zeAnimationInfo : public Core::zeInfo
{
    ZE_OBJECT(zeAnimationInfo, Core::zeInfo)

public:
    /// Inserts `token` at its place by name (a reference is taken); false for a null or nameless
    /// token, or a name already present (the table keeps the first).
    bool addToken(zeAnimationToken* token);
    /// The same for a new token of `name` and `source`.
    bool addToken(const char* name, zeTransformSource* source);
    /// The source of the token named `name`, or null.
    zeTransformSource* getSource(const char* name) const;
    /// Token `index` in name order, or null.
    zeAnimationToken* getToken(unsigned index) const;
    unsigned getTokenCount() const { return _data ? static_cast<unsigned>(_data->getCount()) : 0; }
    /// Sets the transform source of every transform reached from `node` to the source of its
    /// name (none when the table has no such name), each node once. Fails for a null node only.
    zeResult patchAnimation(zeNode* node);

    /// The source of the token named `name`.
    void* resolve(const char* name, Core::zeDirectory* directory) override;
    /// Publishes `object` under the name of the first token whose source it is.
    bool attemptResolve(Core::zeDirectory* directory, void* object) override;

    void postFileRead() override;

#define zeAnimationInfo_FIELDS(FIELD) FIELD(zeSmartPointer<zeAnimationTokenList>, data, .construct())
    ZE_FIELDS(zeAnimationInfo)

private:
    /// The first position whose token does not order before `name`.
    int lowerBound(const char* name) const;
};

} // namespace Qel::Sg
