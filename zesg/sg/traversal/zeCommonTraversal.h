#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrDefaultManager.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeMatrixOptStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeNormalizeNormalsStateAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/platform/gfx/zeVisualContext.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/utils/zeMatrixObject.h>
#include <zesg/platform/utils/zeTDataStack.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/render/zeAttrStackManager.h>
#include <zesg/sg/render/zeBlendMatricesAttrPool.h>
#include <zesg/sg/render/zeMatrixObjectPool.h>
#include <zesg/sg/render/zeModelViewMatrixAttrPool.h>
#include <zesg/sg/render/zeProjectionMatrixAttrPool.h>
#include <zesg/sg/render/zeSorter.h>
#include <zesg/sg/render/zeTextureMatrixAttrPool.h>
#include <zesg/sg/render/zeTimeAttrPool.h>
#include <zesg/sg/render/zeVertexBlendMatrixAttrPool.h>
#include <zesg/sg/render/zeVertexBlendMatrixListAttrPool.h>
#include <zesg/sg/traversal/zeTransformStack.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <cstdint>

namespace Qel::Sg {

/// The traversal that draws a graph into one visual context.
///
/// Once: bind it (setVisualContext, or setup without a device), which builds the attribute stacks;
/// set the view matrix and the projection; choose the sorter's mode. Per frame: apply(root), then
/// getOutput() for the display list to apply to the visual context, then reset().
///
/// The handlers of the node classes push and pop render state on the attribute-stack manager and
/// hand every drawable geometry to the sorter with the state of that moment. Per-frame objects
/// (matrix, time and list attributes, matrix objects) come from pools that reset() makes free
/// again, so a frame over an unchanged graph allocates nothing once the pools and lists have
/// grown to its size.
///
/// Time: every node of a frame sees the same time. It is the top of the time stack when anything
/// is on it (the user time while the user time state is on, a time transform's time below it),
/// else the global clock sampled once at the first request of the frame and kept until reset().
class zeCommonTraversal : public zeTraversal
{
    ZE_OBJECT(zeCommonTraversal, zeTraversal)

public:
    /// Mode bits kept in `_modeMask` for applications and other components.
    ZE_ENUM(COMMON_TRAVERSAL_FLAG, START_BIT = 0, TEX0 = 1, TEX1 = 2, TEX2 = 4, TEX3 = 8, TEX4 = 16, TEX5 = 32,
            TEX6 = 64, TEX7 = 128, ALL_TEX = 255, TIME_UPDATE_ONLY = 256, END_BIT = 8)

    /// Opens the frame: hands the visual context to the default clear and projection attributes,
    /// pushes the view matrix as the base model-view matrix, pushes the user time (while the user
    /// time state is on) and the frame's time attribute.
    void begin(zeNode* root) override;
    /// Pops what begin pushed.
    void end(zeNode* root) override;
    /// The top of the time stack, else the frame's time (sampled once per frame, see above).
    std::int64_t getTimeAsLong() const override;
    /// Replaces the top of the time stack; with an empty stack stores the user time and samples
    /// the frame's time again at the next request.
    void setTimeAsLong(std::int64_t time) override;
    /// Binds the traversal to `context` and builds the stacks. With a context, makes the default
    /// and capability managers that are missing (for that context); when both existed, only the
    /// context changes. Without one, generic managers replace the current ones.
    virtual void setVisualContext(Gfx::zeVisualContext* context);
    /// Replaces the sorter (taking a reference).
    virtual void setSorter(zeSorter* sorter) { _sorter = sorter; }
    /// Completes the frame's display list (see zeSorter::getOutput).
    virtual Attrs::zeDisplayListAttr* getOutput();
    /// Prepares the next frame: flushes pending state into the output if none was produced, and
    /// resets the manager, the sorter, the pools, the palettes and the frame's time.
    virtual void reset();
    virtual void pushTime(std::int64_t time) { _timeStack->push(time); }
    virtual void popTime() { _timeStack->pop(); }

    /// Stores both managers and builds the stacks with them.
    void setup(Attrs::zeAttrDefaultManager* defaults, Gfx::zeCapabilityManager* capabilities);

    // ---- state ----

    zeAttrStackManager* getAttrStackManager() const { return _attrStack.get(); }
    Gfx::zeVisualContext* getVisualContext() const { return _vc.get(); }
    zeSorter* getSorter() const { return _sorter.get(); }
    zeMatrixObjectPool* getMatrixObjectPool() const { return _matrixObjectPool.get(); }
    zeBlendMatricesAttrPool* getBlendMatricesAttrPool() const { return _blendMatricesAttrPool.get(); }
    Utils::zeNonRefCountedMatrixObjectList* getMatrixObjectList() const { return _matrixObjectList.get(); }
    Attrs::zeMatrixOptStateAttr* getMatrixOptAttr() const { return _matrixOptimization.get(); }
    Attrs::zeNormalizeNormalsStateAttr* getNormalizeNormalsEnable() const { return _normalizeNormalsEnable.get(); }
    Utils::zeLongStack* getTimeStack() const { return _timeStack.get(); }
    Core::zePointerList* getBoneMatrixPaletteList() const { return _boneMatrixPaletteList.get(); }
    Core::zePointerList* getBlendMatrixPaletteList() const { return _blendMatrixPaletteList.get(); }

    /// Empties the scratch list, flushes the pending state changes into it and returns it.
    Attrs::zeNonRefCountedAttrList* flushUpdateAttrs();
    /// Flushes the pending state changes and appends them to the sorter's main display list: the
    /// state is emitted at this point of the frame.
    void emitPendingState();

    // ---- matrices ----

    /// Pushes a pooled model-view attribute holding a copy of `m`; returns it.
    Attrs::zeModelViewMatrixAttr* pushMatrix(const Math::zeMatrix44f* m);
    /// Pops the model-view stack (unit 0).
    void popMatrix();
    /// Pops the stack of `attribute`'s class and unit.
    void popMatrix(const Attrs::zeModelViewMatrixAttr* attribute);
    /// Pushes a pooled projection attribute holding a copy of `m`; returns it.
    Attrs::zeProjectionMatrixAttr* pushProjectionMatrix(const Math::zeMatrix44f* m);
    void popProjectionMatrix();
    /// The matrix of the effective model-view attribute (the view matrix at the root of a frame).
    const Math::zeMatrix44f& getTopMatrix() const
    {
        return static_cast<const Attrs::zeMatrixAttr*>(
                   _attrStack->getTopOrDefault(Attrs::zeModelViewMatrixAttr::getClassMeta()))
            ->getMatrix();
    }
    /// The matrix of the effective projection attribute.
    const Math::zeMatrix44f& getTopProjection() const
    {
        return static_cast<const Attrs::zeMatrixAttr*>(
                   _attrStack->getTopOrDefault(Attrs::zeProjectionMatrixAttr::getClassMeta()))
            ->getMatrix();
    }
    /// The matrix of the texture-matrix attribute of `unit` pushed last (overrides and the default
    /// do not count); null when none is pushed or the device has no such unit.
    const Math::zeMatrix44f* getTopTextureMatrix(std::int32_t unit) const;
    /// True when the stacks have a stack for `unit` of `attrClass` (the device has that unit).
    bool hasStack(const Core::zeMetaObject* attrClass, std::int32_t unit) const;

    /// Copies `m` into the view matrix and its inverse into the inverse view matrix (the identity
    /// when `m` has none).
    void setViewMatrix(const Math::zeMatrix44f* m);
    Math::zeMatrix44f* getViewMatrix() { return &_viewMat; }
    const Math::zeMatrix44f* getInverseViewMatrix() const { return &_viewMatInv; }
    void setProjectionMatrix(const Math::zeMatrix44f* m) { _projMat = *m; }
    Math::zeMatrix44f* getProjectionMatrix() { return &_projMat; }
    /// The projection becomes the perspective projection of the frustum whose near rectangle
    /// spans left..right, bottom..top at distance zNear, cut off at zFar.
    void setFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    /// The projection becomes a symmetric perspective projection; fields of view in degrees. A
    /// negative fovX follows from fovY and the aspect (width / height); otherwise fovY follows
    /// from fovX and the aspect and the fovY argument is not used.
    void setPerspective(float fovX, float fovY, float aspect, float zNear, float zFar);

    // ---- mode bits ----

    void setMode(std::int32_t bits, bool on) { _modeMask = on ? (_modeMask | bits) : (_modeMask & ~bits); }
    void setMode(std::int32_t bits) { _modeMask |= bits; }
    void clearMode(std::int32_t bits) { _modeMask &= ~bits; }
    /// The mask ANDed with `bits`.
    std::int32_t getMode(std::int32_t bits) const { return _modeMask & bits; }
    std::int32_t getMode() const { return _modeMask; }

    // ---- palettes of skinned geometry ----

    /// Makes `palette` (an array of bone matrices the caller keeps alive) the current bone palette.
    /// Its length is unknown (-1): bone-select nodes draw nothing under it.
    void pushBoneMatrixPalette(Math::zeMatrix44f* palette) { pushBoneMatrixPalette(palette, -1); }
    /// Makes `palette` of `length` matrices the current bone palette.
    void pushBoneMatrixPalette(Math::zeMatrix44f* palette, std::int32_t length);
    void popBoneMatrixPalette();
    /// The palette pushed last, or null.
    Math::zeMatrix44f* getCurrentBoneMatrixPalette() const { return lastPalette(_boneMatrixPaletteList.get()); }
    /// The length of the bone palette pushed last; -1 when unknown or none.
    std::int32_t getCurrentBoneMatrixPaletteLength() const;
    /// Makes `palette` of `length` matrices the current blend palette.
    void pushBlendMatrixPalette(Math::zeMatrix44f* palette, std::int32_t length);
    void popBlendMatrixPalette();
    /// The blend palette pushed last, or null.
    Math::zeMatrix44f* getCurrentBlendMatrixPalette() const { return lastPalette(_blendMatrixPaletteList.get()); }
    /// The length of the blend palette pushed last, or -1.
    std::int32_t getCurrentBlendMatrixPaletteLength() const;

    // ---- segment overrides ----

    /// Stacks `node` (which may be null) as the override of the segment `name`, matched without
    /// regard to case. A null or empty name is ignored.
    void pushSegmentOverride(const char* name, zeNode* node);
    /// Removes the override pushed last under `name` and returns it; null when there is none.
    zeSmartPointer<zeNode> popSegmentOverride(const char* name);
    /// The override pushed last under `name`; null for a null or empty name or none pushed.
    zeNode* getSegmentOverride(const char* name) const;
    /// The number of overrides stacked under `name`; 0 for a null or empty name.
    std::int32_t getSegmentOverrideCount(const char* name) const;

    // ---- joint chains, kept for applications ----

    void setJointChainCount(std::int32_t count) { _jointChainCount = count; }
    std::int32_t getJointChainCount() const { return _jointChainCount; }
    void incrementJointChainCount() { ++_jointChainCount; }
    void decrementJointChainCount() { --_jointChainCount; }
    void setJointMvmBase(const Math::zeMatrix44f& m) { _jointMvmBase = m; }
    const Math::zeMatrix44f& getJointMvmBase() const { return _jointMvmBase; }
    void setJointMvmInverseBase(const Math::zeMatrix44f& m) { _jointMvmInverseBase = m; }
    const Math::zeMatrix44f& getJointMvmInverseBase() const { return _jointMvmInverseBase; }
    void setJointGraphRootTraversed(bool traversed) { _jointGraphRootTraversed = traversed; }
    bool getJointGraphRootTraversed() const { return _jointGraphRootTraversed; }

    /// The class table of zeCommonTraversal; replacing it takes a reference and releases the old one.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }
    static void _setTraversalFunctions(zeTraversalFunctionList* table);

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;

#define zeCommonTraversal_FIELDS(FIELD)                                                                 \
    FIELD(zeSmartPointer<zeAttrStackManager>, attrStack, .construct())                                  \
    FIELD(zeSmartPointer<zeTransformStack>, transformStack, .construct())                               \
    FIELD(zeSmartPointer<Gfx::zeVisualContext>, vc, .notPersistent())                                   \
    FIELD(zeSmartPointer<Gfx::zeCapabilityManager>, capabilityManager)                                  \
    FIELD(zeSmartPointer<Attrs::zeAttrDefaultManager>, defaultManager)                                  \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, flushedAttrs, .construct())                   \
    FIELD(zeSmartPointer<zeSorter>, sorter, .construct())                                               \
    FIELD(zeSmartPointer<zeModelViewMatrixAttrPool>, matrixPool, .construct())                          \
    FIELD(zeSmartPointer<zeTimeAttrPool>, timePool, .construct())                                       \
    FIELD(zeSmartPointer<zeVertexBlendMatrixAttrPool>, blendMatrixPool, .construct())                   \
    FIELD(zeSmartPointer<zeTextureMatrixAttrPool>, texMatPool, .construct())                            \
    FIELD(zeSmartPointer<zeVertexBlendMatrixListAttrPool>, vertexBlendMatListPool, .construct())        \
    FIELD(zeSmartPointer<zeMatrixObjectPool>, matrixObjectPool, .construct())                           \
    FIELD(zeSmartPointer<zeProjectionMatrixAttrPool>, projectionMatrixPool, .construct())               \
    FIELD(Math::zeMatrix44f, viewMat, .def(Math::zeMatrix44f::kIdentity))                               \
    FIELD(Math::zeMatrix44f, viewMatInv, .def(Math::zeMatrix44f::kIdentity))                            \
    FIELD(std::int32_t, modeMask)                                                                       \
    FIELD(zeSmartPointer<Attrs::zeMatrixOptStateAttr>, matrixOptimization, .construct())                \
    FIELD(zeSmartPointer<Attrs::zeNormalizeNormalsStateAttr>, normalizeNormalsEnable, .construct())     \
    FIELD(zeSmartPointer<Utils::zeLongStack>, timeStack, .construct())                                  \
    FIELD(zeSmartPointer<Utils::zeNonRefCountedMatrixObjectList>, matrixObjectList, .construct().notPersistent()) \
    FIELD(std::int64_t, timeLongBuf, .def(-1).notPersistent())                                          \
    FIELD(bool, timeBuffered, .notPersistent())                                                         \
    FIELD(zeSmartPointer<Core::zePointerList>, boneMatrixPaletteList, .construct().notPersistent())     \
    FIELD(zeSmartPointer<Core::zePointerList>, blendMatrixPaletteList, .construct().notPersistent())    \
    FIELD(zeSmartPointer<Core::zeIntList>, blendMatrixPaletteLengths, .construct().notPersistent())     \
    FIELD(zeSmartPointer<Core::zeIntList>, boneMatrixPaletteLengths, .construct().notPersistent())      \
    FIELD(zeSmartPointer<Core::zeStringObjList>, segmentOverrideNames, .construct().notPersistent())    \
    FIELD(zeSmartPointer<zeNodeListList>, segmentOverrideStacks, .construct().notPersistent())          \
    FIELD(zeSmartPointer<zeBlendMatricesAttrPool>, blendMatricesAttrPool, .construct().notPersistent()) \
    FIELD(Math::zeMatrix44f, projMat, .def(Math::zeMatrix44f::kIdentity))                               \
    FIELD(zeSmartPointer<Attrs::zeTimeAttr>, defaultTimeAttr, .construct())                             \
    FIELD(std::int32_t, jointChainCount, .notPersistent())                                              \
    FIELD(Math::zeMatrix44f, jointMvmBase, .def(Math::zeMatrix44f::kIdentity).notPersistent())          \
    FIELD(Math::zeMatrix44f, jointMvmInverseBase, .def(Math::zeMatrix44f::kIdentity).notPersistent())   \
    FIELD(bool, jointGraphRootTraversed, .notPersistent())
    ZE_FIELDS(zeCommonTraversal)

protected:
    void cacheTravProcs() override { _travProcs = travProcs; }
    /// The rules of zeTraversal, then this class's handler rows, applied to `nodeClass` in `table`.
    static void _registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass);

private:
    void makeGenericManagers();
    /// Makes the default and capability managers that are missing, bound to `context`.
    void makeMissingManagers(Gfx::zeVisualContext* context);
    std::int64_t sampleFrameTime();
    /// The index of `name` among the segment names, or -(insertion point) - 1.
    std::int32_t findSegment(const char* name) const;
    /// The index of `name` among the segment names; -1 for a null or empty name or one not there.
    std::int32_t lookupSegment(const char* name) const;
    void resetPools();

    static Math::zeMatrix44f* lastPalette(const Core::zePointerList* palettes)
    {
        const std::int32_t count = palettes->getCount();
        return count > 0 ? static_cast<Math::zeMatrix44f*>(palettes->get(count - 1)) : nullptr;
    }
    static void registerClass(Core::zeMetaObject* nodeClass);
    static void userUnregister();

    static inline zeTraversalFunctionList* travProcs = nullptr;
};

} // namespace Qel::Sg
