#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeVisualContext.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/compile/zeCompiledTransform.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

class zeCommonTraversal;
class zeCompileTraversal;

/// A group whose children are drawn from a list of render attributes recorded once, instead of
/// being traversed every frame.
///
/// The first time it is drawn (or after reset()) it runs a zeCompileTraversal over its children
/// and keeps the output, flattened, as its compiled list. Every frame it only rebuilds the
/// model-view matrices of the transforms inside (record 0 copies the matrix in force at the
/// graph, so the graph follows what is above it; a transform with a source is sampled at the
/// frame's time), writes them into the positions of the list where they are used, puts the
/// state current at the graph into the positions that reset state to its default (see
/// PriorStateUsage), and the rendering traversal appends the whole list to its output.
///
/// The list does not follow later edits of the children: reset() after changing them. Time
/// switches, billboards and time transforms inside are recorded as they were when compiling.
/// A sub-graph holding a shader node cannot be compiled (kShaderEncountered): it is then drawn
/// as an ordinary group, every frame.
class zeCompiledGraph : public zeGroup
{
    ZE_OBJECT(zeCompiledGraph, zeGroup)

public:
    /// How the compiled list treats the state current where the graph is drawn: kNotUsed drops
    /// every reset to a default (the list draws with whatever is current and leaves its own state
    /// set); kUsed makes the resets inside the list return to the current state, but drops those
    /// at its end; kUsedAndRestored also restores the current state at its end.
    ZE_ENUM(PriorStateUsage, kNotUsed = 0, kUsed = 1, kUsedAndRestored = 2)
    /// The result of compiling. Compiling produces kNone, kNothingToCompile, kShaderEncountered
    /// and kNoOutputGenerated.
    ZE_ENUM(zeCompileError, kNone = 0, kNothingToCompile = 1, kVertexBlendMatrixListUnknownMatrixObject = 2,
            kShaderEncountered = 3, kNoOutputGenerated = 4, kSkinGraphEncountered = 5)

    /// Compiles the children for `context` (forgetting an earlier compilation first) and stores
    /// the result: kNothingToCompile without children, kShaderEncountered with a shader node
    /// below, kNoOutputGenerated when they draw nothing, else kNone.
    zeCompileError compile(Gfx::zeVisualContext* context);
    /// The per-frame update, compiling first when nothing is compiled; the result of the last
    /// compilation (a failed one is not retried until reset()).
    zeCompileError traverse(zeCommonTraversal* traversal);
    bool compiled() const { return _compiledList->getCount() > 0; }
    zeCompileError getLastCompileResult() const { return _lastCompileResult; }
    /// Forgets the compilation; the next traverse compiles again.
    void reset() override;

    /// The local matrix of compiled transform `index` (0 is the graph itself, then the
    /// transforms in the order they were met), for one without a source; false otherwise or
    /// for an index out of range.
    bool setTransform(std::int32_t index, const Math::zeMatrix44f* m);
    bool getTransform(std::int32_t index, Math::zeMatrix44f*& m) const;
    /// The source of compiled transform `index`; false for an index out of range.
    bool setTransformSource(std::int32_t index, zeTransformSource* source);
    bool getTransformSource(std::int32_t index, zeTransformSource*& source) const;

    PriorStateUsage getPriorStateUsage() const { return _priorStateUsage; }
    /// Takes effect at the next compilation.
    void setPriorStateUsage(PriorStateUsage usage) { _priorStateUsage = usage; }
    /// The compiled list as it stands after the last update.
    Attrs::zeAttrList* getCompiledList() const { return _compiledList.get(); }
    zeCompiledTransformList* getXformInfoList() const { return _xformInfoList.get(); }
    /// Whether compiling gives a graph without a bound the box of what it draws (the registry's
    /// "generateCompileGraphBounds" of the compile section, read when a graph is made).
    static bool getGenerateBounds() { return generateBounds; }

    void userConstruct() override;

#define zeCompiledGraph_FIELDS(FIELD)                                                                   \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, compiledList, .construct().notPersistent())                \
    FIELD(zeSmartPointer<Core::zeIntList>, srcMvmAttrIdx, .construct().notPersistent())                 \
    FIELD(zeSmartPointer<Core::zeIntList>, destMvmAttrPtr, .construct().notPersistent())                \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, instMvmAttrPtr, .construct().notPersistent()) \
    FIELD(PriorStateUsage, priorStateUsage, .def(kUsedAndRestored))                                     \
    FIELD(zeSmartPointer<Core::zeIntList>, destRestoreAttrPtr, .construct().notPersistent())            \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, restoreAttrs, .construct().notPersistent())   \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, dupDefaultAttrs, .construct().notPersistent())             \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttrList>, mvmList, .construct().notPersistent())      \
    FIELD(zeSmartPointer<zeCompiledTransformList>, xformInfoList, .construct().notPersistent())         \
    FIELD(zeCompileError, lastCompileResult, .def(kNone).notPersistent())
    ZE_FIELDS(zeCompiledGraph)

protected:
    /// Appends the entries of `list` to the compiled list, expanding nested display lists in
    /// place (one met again inside itself is skipped) and leaving out `skipped`.
    void appendDisplayListAttr(const Attrs::zeDisplayListAttr* list, const Attrs::zeAttr* skipped);
    /// Makes the entries that reset state to the compile traversal's defaults follow the prior
    /// state usage.
    void processDefaultAttrs(zeCompileTraversal* traversal);
    /// Records the positions of the compiled list where each compiled transform's attribute stands.
    void processMvms();
    /// Empties the compilation lists.
    void freeResources();

private:
    zeCompileError runCompile(Gfx::zeVisualContext* context);
    void adoptBound(zeCompileTraversal* traversal);
    void restorePriorState(const zeCommonTraversal* traversal);
    void updateMatrices(zeCommonTraversal* traversal, const Math::zeMatrix44f& parent, std::int64_t time);
    bool isSourceless(std::int32_t index) const;

    static inline bool generateBounds = true;
};

} // namespace Qel::Sg
