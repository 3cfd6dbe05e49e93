#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include <zesg/sg/animation/zeTransformSource.h>

namespace Qel::Sg {

/// What an animation does to one bone: a transform source, or, without one, a constant pose. The
/// track's name is the name of the bone it animates.
class zeAnimationTrack : public Core::zeNamedObject
{
    ZE_OBJECT(zeAnimationTrack, Core::zeNamedObject)

public:
    zeTransformSource* getSource() const { return _source.get(); }
    /// Takes a reference on `source` (null: the constant pose plays).
    void setSource(zeTransformSource* source) { _source = source; }
    /// The rotation (x, y, z, w) played without a source; the identity until set.
    const Math::zeVec4f& getConstantQuaternion() const { return _constantQuaternion; }
    /// Copies four floats (x, y, z, w).
    void setConstantQuaternion(const float* q) { _constantQuaternion.set(q[0], q[1], q[2], q[3]); }
    const Math::zeVec3f& getConstantTranslation() const { return _constantTranslation; }
    void setConstantTranslation(const Math::zeVec3f& t) { _constantTranslation = t; }

    static constexpr Math::zeVec4f kIdentityRotation{0.0f, 0.0f, 0.0f, 1.0f};

#define zeAnimationTrack_FIELDS(FIELD)                                                                  \
    FIELD(zeSmartPointer<zeTransformSource>, source)                                                    \
    FIELD(Math::zeVec4f, constantQuaternion, .def(kIdentityRotation))                                   \
    FIELD(Math::zeVec3f, constantTranslation)
    ZE_FIELDS(zeAnimationTrack)
};

/// A counted list of tracks.
class zeAnimationTrackList : public Core::zeTObjectList<zeAnimationTrack, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationTrackList, Core::zeObjectList)
};

} // namespace Qel::Sg
