#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeTransformSource.h>
#include <zesg/sg/frame/zeSgDefs.h>

#include <cstdint>

namespace Qel::Sg {

/// How a compiled graph rebuilds one model-view matrix every frame: its local matrix (sampled
/// from `_source` when there is one) times the matrix of its parent record. Records are in
/// compile order, parents before their children; record 0 stands for the compiled graph itself.
class zeCompiledTransform : public Core::zeObject
{
    ZE_OBJECT(zeCompiledTransform, Core::zeObject)

public:
    /// The parent record: -1 for the root, -2 for the identity placed under skinned geometry.
    std::int32_t getParentIndex() const { return _parentIdx; }
    zeTransformSource* getSource() const { return _source.get(); }
    const char* getName() const { return _name->c_str(); }
    bool isNode() const { return _isNode; }
    std::int32_t getBoneIndex() const { return _boneIndex; }

#define zeCompiledTransform_FIELDS(FIELD)                                                               \
    FIELD(std::int32_t, parentIdx, .notPersistent())                                                    \
    FIELD(zeSmartPointer<zeTransformSource>, source, .notPersistent())                                  \
    FIELD(zeSmartPointer<Core::zeStringObj>, name, .construct().notPersistent())                        \
    FIELD(bool, isNode, .def(true).notPersistent())                                                     \
    FIELD(std::int32_t, boneIndex, .notPersistent())
    ZE_FIELDS(zeCompiledTransform)
};

/// A counted list of compiled transforms.
class zeCompiledTransformList : public Core::zeTObjectList<zeCompiledTransform, Core::zeObjectList>
{
    ZE_OBJECT(zeCompiledTransformList, Core::zeObjectList)
};

} // namespace Qel::Sg
