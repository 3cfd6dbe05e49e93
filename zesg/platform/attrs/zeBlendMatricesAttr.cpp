/*
 * Sizes the matrix array from the attribute's own memory pool and guards writes by index.
 */
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeBlendMatricesAttr)
ZE_DEFINE_FIELDS(zeBlendMatricesAttr)

bool zeBlendMatricesAttr::configure(std::int32_t count)
{
    return _matrices.resize(count, getMemoryPool());
}

bool zeBlendMatricesAttr::setMatrix(std::int32_t index, const Math::zeMatrix44f& matrix)
{
    // With 4 matrices, 0 to 3 are accepted; -1 and 4 change nothing.
    if (index < 0 || index >= getMatrixCount())
        return false;
    _matrices[index] = matrix;
    return true;
}

} // namespace Qel::Attrs
