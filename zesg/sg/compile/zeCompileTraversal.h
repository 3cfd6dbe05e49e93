#pragma once

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/compile/zeCompiledTransform.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <cstdint>

namespace Qel::Sg {

/// The rendering traversal that a compiled graph runs once over its children to record them.
///
/// Its sorter draws everything at once, in traversal order, from the default state, so its
/// output is a flat list of state changes and geometry. Transforms that drive the model-view
/// matrix do not push pooled, composed matrices: each gets a model-view attribute of its own
/// holding its local matrix, and a zeCompiledTransform record telling the compiled graph how to
/// rebuild the full matrix every frame (parent record, transform source). Record 0 is the
/// compiled graph's own place. The traversal also bounds the geometry it meets where it is drawn
/// (under the transforms inside the graph, at the time of compiling), and notes shader nodes,
/// which cannot be compiled: they stop the traversal.
///
/// Shader node classes get zeCompileTraverseShader as their row of this traversal's table.
class zeCompileTraversal : public zeCommonTraversal
{
    ZE_OBJECT(zeCompileTraversal, zeCommonTraversal)

public:
    /// Hands the device to the default clear attribute, makes record 0 (the view matrix, which
    /// compiling leaves at the identity) and pushes its attribute; pushes the user time while
    /// the user time state is on. No time attribute is pushed.
    void begin(zeNode* root) override;
    /// Pops what begin pushed and flushes the pending state into the output.
    void end(zeNode* root) override;
    /// The rendering traversal's reset; then the records, the transforms met, the shader flag
    /// and the bound are forgotten.
    void reset() override;

    Attrs::zeModelViewMatrixAttrList* getMvmList() const { return _mvmList.get(); }
    zeCompiledTransformList* getXformInfoList() const { return _xformInfoList.get(); }
    zeNonRefCountedTransformList* getTransformList() const { return _transformList.get(); }
    bool getContainsShader() const { return _containsShader; }
    void setContainsShader() { _containsShader = true; }
    /// The box of the geometry met, where it is drawn relative to the root; null when none was met.
    Math::zeAABox* getBound() const { return _bound.get(); }
    void setCurrentBoneIndex(std::int32_t index) { _currentBoneIndex = index; }
    std::int32_t getCurrentBoneIndex() const { return _currentBoneIndex; }
    void incrementCurrentBoneIndex() { ++_currentBoneIndex; }

    /// Appends `record` with `attribute` (a model-view attribute of this traversal's memory
    /// pool holding the local matrix `local`) and pushes the attribute; returns the record's index.
    std::int32_t pushRecord(Attrs::zeModelViewMatrixAttr* attribute, zeCompiledTransform* record,
                            const Math::zeMatrix44f& local);
    /// Pops the model-view attribute pushed by pushRecord.
    void popRecord();
    /// The index of the record whose attribute is on top of the model-view stack (overrides
    /// ignored); -1 when the top is none of them.
    std::int32_t getTopRecordIndex() const;
    /// Extends the bound by the box [min, max] placed by the record on top of the stack.
    void extendBound(const Math::zeVec3f& min, const Math::zeVec3f& max);

    /// The class table of zeCompileTraversal; replacing it takes a reference and releases the old one.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }
    static void _setTraversalFunctions(zeTraversalFunctionList* table);

    static void arkRegisterUser();

#define zeCompileTraversal_FIELDS(FIELD)                                                                \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttrList>, mvmList, .construct().notPersistent())      \
    FIELD(zeSmartPointer<zeCompiledTransformList>, xformInfoList, .construct().notPersistent())         \
    FIELD(bool, containsShader, .notPersistent())                                                       \
    FIELD(zeSmartPointer<Math::zeAABox>, bound, .notPersistent())                                       \
    FIELD(zeSmartPointer<zeNonRefCountedTransformList>, transformList, .construct().notPersistent())    \
    FIELD(std::int32_t, currentBoneIndex, .notPersistent())                                             \
    FIELD(zeSmartPointer<Math::zeMatrix44fList>, worldMatrices, .construct().notPersistent())         \
    FIELD(zeSmartPointer<Core::zeIntList>, recordStack, .construct().notPersistent())
    ZE_FIELDS(zeCompileTraversal)

protected:
    void cacheTravProcs() override { _travProcs = travProcs; }

private:
    static void registerClass(Core::zeMetaObject* nodeClass);
    static void userUnregister();

    static inline zeTraversalFunctionList* travProcs = nullptr;
};

} // namespace Qel::Sg
