/*
 * Holds the stencil test's settings as plain values. Operations are replaced three at a time and
 * masks in pairs, so callers must pass the current value for any they mean to keep.
 */
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeStencilFunctionAttr)
ZE_DEFINE_FIELDS(zeStencilFunctionAttr)

void zeStencilFunctionAttr::setOperations(ZE_ATTR_STENCIL_OPERATION fail, ZE_ATTR_STENCIL_OPERATION depthFail,
                                          ZE_ATTR_STENCIL_OPERATION pass)
{
    _failOperation = fail;
    _depthFailOperation = depthFail;
    _passOperation = pass;
}

void zeStencilFunctionAttr::setMasks(std::uint32_t readMask, std::uint32_t writeMask)
{
    _readMask = readMask;
    _writeMask = writeMask;
}

} // namespace Qel::Attrs
