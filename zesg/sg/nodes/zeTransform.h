#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/animation/zeTransformSource.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group with a local 4x4 matrix (row vectors: the node's accumulated matrix is `_m` × the
/// parent's) that the rendering traversal combines into one of the device's matrices: the
/// model-view matrix, one of eight vertex-blend matrices or one of eight texture matrices.
///
/// A transform source, when set, drives the matrix: update(time) takes its value at that time.
/// The traversal keeps, in `_mvm`, the attribute it pushed for the node in the last frame, so the
/// node's accumulated matrix can be read back after drawing.
class zeTransform : public zeGroup
{
    ZE_OBJECT(zeTransform, zeGroup)

public:
    ZE_ENUM(TARGET, MODEL_VIEW_MATRIX = 0, VERTEX_BLEND_MATRIX_0 = 1, VERTEX_BLEND_MATRIX_1 = 2,
            VERTEX_BLEND_MATRIX_2 = 3, VERTEX_BLEND_MATRIX_3 = 4, VERTEX_BLEND_MATRIX_4 = 5,
            VERTEX_BLEND_MATRIX_5 = 6, VERTEX_BLEND_MATRIX_6 = 7, VERTEX_BLEND_MATRIX_7 = 8,
            TEXTURE_MATRIX_0 = 9, TEXTURE_MATRIX = 9, TEXTURE_MATRIX_1 = 10, TEXTURE_MATRIX_2 = 11,
            TEXTURE_MATRIX_3 = 12, TEXTURE_MATRIX_4 = 13, TEXTURE_MATRIX_5 = 14, TEXTURE_MATRIX_6 = 15,
            TEXTURE_MATRIX_7 = 16)

    /// Copies `m` into the local matrix.
    virtual void setMatrix(const Math::zeMatrix44f* m) { _m = *m; }
    /// Selects the matrix the node combines into (a TARGET value).
    virtual void setTarget(std::int32_t target) { _target = static_cast<TARGET>(target); }
    /// With a transform source, writes its matrix at `time` (nanoseconds) into the local
    /// matrix; without one, changes nothing.
    virtual void update(std::int64_t time);

    Math::zeMatrix44f* getMatrix() { return &_m; }
    const Math::zeMatrix44f* getMatrix() const { return &_m; }
    std::int32_t getTarget() const { return _target; }
    zeTransformSource* getTransformSource() const { return _transformInput.get(); }
    /// Takes a reference on `source` (null: the matrix stays as set).
    void setTransformSource(zeTransformSource* source) { _transformInput = source; }
    /// The attribute the rendering traversal pushed for this node in the last frame, or null.
    Attrs::zeVisualAttribute* getCachedAttr() const { return _mvm.get(); }
    void setCachedAttr(Attrs::zeVisualAttribute* attribute) { _mvm = attribute; }

    std::uint32_t getInherantFlags() const override { return HAS_TRANSFORM; }
    /// False with more than one parent; otherwise true without a source and the source's answer
    /// with one. The children are not consulted: the transform absorbs the matrix.
    bool isTransformable() const override;
    /// Without a source, the local matrix becomes `_m` × m; with one, the source bakes `m` and
    /// the local matrix is left alone.
    void transform(const Math::zeMatrix44f& m) override;
    /// With a source, resets it and makes the local matrix the identity; without one, changes
    /// nothing.
    void reset() override;

#define zeTransform_FIELDS(FIELD)                                                                       \
    FIELD(Math::zeMatrix44f, m, .def(Math::zeMatrix44f::kIdentity))                                     \
    FIELD(TARGET, target, .def(MODEL_VIEW_MATRIX))                                                      \
    FIELD(zeSmartPointer<Attrs::zeVisualAttribute>, mvm, .notPersistent())                              \
    FIELD(zeSmartPointer<zeTransformSource>, transformInput)
    ZE_FIELDS(zeTransform)
};

/// A counted list of transforms.
class zeTransformList : public Core::zeTObjectList<zeTransform, Core::zeObjectList>
{
    ZE_OBJECT(zeTransformList, Core::zeObjectList)
};

/// A counted list of transform lists.
class zeTransformListList : public Core::zeTObjectList<zeTransformList, Core::zeObjectList>
{
    ZE_OBJECT(zeTransformListList, Core::zeObjectList)
};

/// An uncounted list of transforms.
class zeNonRefCountedTransformList : public Core::zeTObjectList<zeTransform, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedTransformList, Core::zeNonRefCountedObjectList)
};

} // namespace Qel::Sg
