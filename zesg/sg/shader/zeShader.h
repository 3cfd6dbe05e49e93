#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A static multi-pass shader: a group drawn once per enabled pass, each pass under its own
/// attribute list and, optionally, its own model-view matrix (the pass matrix × the matrix above
/// the shader). Pass i draws child i mod the child count (ONE_PER_PASS) or every child
/// (ALL_PER_PASS). With pass inheritance the attributes of a pass stay pushed for the later ones.
///
/// The pass accessors need a pass index below getPassCount(), except where noted.
class zeShader : public zeGroup
{
    ZE_OBJECT(zeShader, zeGroup)

public:
    ZE_ENUM(CHILD_MODE, ONE_PER_PASS = 0, ALL_PER_PASS = 1)

    /// Sets the pass count (new passes get an empty attribute list), zeroes every pass matrix,
    /// drops every pass's model-view attribute and enables every pass. Fails for a negative
    /// count or without memory.
    zeResult setPassCount(std::int32_t count);
    /// Empties the attribute lists and the pass matrices (the model-view attributes and the mask
    /// stay as they are).
    void removeAllPasses();
    /// Appends `attribute` to the list of `pass`; its index, or -1.
    std::int32_t appendAttr(std::int32_t pass, Attrs::zeAttr* attribute) { return _attrLists->get(pass)->append(attribute); }
    Attrs::zeAttr* getAttr(std::int32_t pass, std::int32_t index) const { return _attrLists->get(pass)->get(index); }
    Attrs::zeAttrList* getPassAttrs(std::int32_t pass) const { return _attrLists->get(pass); }
    std::int32_t getPassCount() const { return _attrLists != nullptr ? _attrLists->getCount() : 0; }
    /// Copies `m` into the matrix of `pass` and gives the pass a model-view attribute if it has
    /// none. A pass outside the pass lists changes nothing.
    void setMatrix(std::int32_t pass, const Math::zeMatrix44f* m);
    Math::zeMatrix44f* getMatrix(std::int32_t pass) const { return &_transformList->get(pass); }
    /// The model-view attribute of `pass`, or null.
    Attrs::zeModelViewMatrixAttr* getModelViewMatrix(std::int32_t pass) const;
    /// Enables or disables `pass` (any index the mask can hold).
    void setPassState(std::int32_t pass, bool on);
    /// False for a pass the mask does not hold.
    bool getPassState(std::int32_t pass) const { return _passMask != nullptr && _passMask->isBitSet(pass); }
    void setPassInheritState(bool inherit) { _passInherit = inherit; }
    bool getPassInherit() const { return _passInherit; }
    /// Selects how the passes draw the children (a CHILD_MODE value).
    void setChildMode(std::int32_t mode) { _childMode = mode; }
    std::int32_t getChildMode() const { return _childMode; }
    std::int32_t getDefaultPass() const { return _defaultPass; }
    void setDefaultPass(std::int32_t pass) { _defaultPass = pass; }

    /// Resets every attribute of every pass.
    void reset() override;
    bool isChildrenOrdered() const override { return true; }
    /// Makes the lists of a file's shader agree: the matrix and model-view lists get one entry
    /// per attribute list.
    void postFileRead() override;

#define zeShader_FIELDS(FIELD)                                                                          \
    FIELD(zeSmartPointer<Attrs::zeAttrListList>, attrLists, .construct().copyCodes(2, 0))               \
    FIELD(std::int32_t, defaultPass, .def(-1))                                                          \
    FIELD(bool, passInherit)                                                                            \
    FIELD(zeSmartPointer<Math::zeMatrix44fList>, transformList, .construct().copyCodes(0, 0))           \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttrList>, mvmList, .construct().copyCodes(2, 0))      \
    FIELD(zeSmartPointer<Core::zeBitMask>, passMask, .construct())                                      \
    FIELD(std::int32_t, childMode, .def(ONE_PER_PASS))
    ZE_FIELDS(zeShader)
};

} // namespace Qel::Sg
