#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeTransformSource.h>

namespace Qel::Sg {

/// One entry of an animation info: the transform source of the transform node named
/// `_transformName`.
class zeAnimationToken : public Core::zeObject
{
    ZE_OBJECT(zeAnimationToken, Core::zeObject)

public:
    const char* getTransformName() const { return _transformName.c_str(); }
    void setTransformName(const char* name) { _transformName = Core::zeStringRef(name); }
    zeTransformSource* getSource() const { return _source.get(); }
    /// Takes a reference on `source`.
    void setSource(zeTransformSource* source) { _source = source; }

#define zeAnimationToken_FIELDS(FIELD)                                                                  \
    FIELD(Core::zeStringRef, transformName)                                                             \
    FIELD(zeSmartPointer<zeTransformSource>, source)
    ZE_FIELDS(zeAnimationToken)
};

/// A counted list of animation tokens.
class zeAnimationTokenList : public Core::zeTObjectList<zeAnimationToken, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationTokenList, Core::zeObjectList)
};

} // namespace Qel::Sg
