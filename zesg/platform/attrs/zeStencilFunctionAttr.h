#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrTypes.h>

namespace Qel::Attrs {

/// The stencil test: a fragment passes when the reference compares to the stored value (both
/// masked by the read mask) as the function says; then the stored value is updated by the
/// operation for a failed stencil test, a failed depth test or a pass, through the write mask.
/// The default always passes and keeps the stored value.
class zeStencilFunctionAttr : public zeAttr
{
    ZE_OBJECT(zeStencilFunctionAttr, zeAttr)

public:
    void setReference(std::int32_t reference) { _reference = reference; }
    void setFunction(ZE_ATTR_COMPARE function) { _function = function; }
    void setOperations(ZE_ATTR_STENCIL_OPERATION fail, ZE_ATTR_STENCIL_OPERATION depthFail,
                       ZE_ATTR_STENCIL_OPERATION pass);
    void setMasks(std::uint32_t readMask, std::uint32_t writeMask);
    std::int32_t getReference() const { return _reference; }
    ZE_ATTR_COMPARE getFunction() const { return _function; }
    ZE_ATTR_STENCIL_OPERATION getFailOperation() const { return _failOperation; }
    ZE_ATTR_STENCIL_OPERATION getDepthFailOperation() const { return _depthFailOperation; }
    ZE_ATTR_STENCIL_OPERATION getPassOperation() const { return _passOperation; }
    std::uint32_t getReadMask() const { return _readMask; }
    std::uint32_t getWriteMask() const { return _writeMask; }

#define zeStencilFunctionAttr_FIELDS(FIELD)                                                             \
    FIELD(std::int32_t, reference)                                                                      \
    FIELD(ZE_ATTR_COMPARE, function, .def(ZE_ATTR_COMPARE_ALWAYS))                                      \
    FIELD(ZE_ATTR_STENCIL_OPERATION, failOperation, .def(ZE_ATTR_STENCIL_KEEP))                         \
    FIELD(ZE_ATTR_STENCIL_OPERATION, depthFailOperation, .def(ZE_ATTR_STENCIL_KEEP))                    \
    FIELD(ZE_ATTR_STENCIL_OPERATION, passOperation, .def(ZE_ATTR_STENCIL_KEEP))                         \
    FIELD(std::uint32_t, readMask, .def(0xFFFFFFFFu))                                                   \
    FIELD(std::uint32_t, writeMask, .def(0xFFFFFFFFu))
    ZE_FIELDS(zeStencilFunctionAttr)
};

} // namespace Qel::Attrs
