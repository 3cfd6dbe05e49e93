/*
 * Keeps the per-pass data of a multi-pass shader in parallel lists indexed by pass: attributes,
 * matrices, model-view attributes and an enable mask. The attribute lists set the pass count, and
 * the others are sized to follow it. Setting the count comes first, since matrices can only go to
 * passes that exist; after a file read the matrix and model-view lists are brought back to that
 * count.
 */
#include <zesg/sg/shader/zeShader.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShader, Attrs::zeAttrListList, Math::zeMatrix44fList, Attrs::zeModelViewMatrixAttrList,
                 Core::zeBitMask)
ZE_DEFINE_FIELDS(zeShader)

namespace {

// The matrix of a pass without one: nothing is drawn through it until setMatrix.
constexpr Math::zeMatrix44f kZero{Math::zeVec4f{0, 0, 0, 0}, Math::zeVec4f{0, 0, 0, 0}, Math::zeVec4f{0, 0, 0, 0},
                                  Math::zeVec4f{0, 0, 0, 0}};

} // namespace

zeResult zeShader::setPassCount(std::int32_t count)
{
    if (count < 0)
        return kFailure;
    const std::int32_t old = _attrLists->getCount();
    if (_attrLists->setCount(count) != kSuccess)
        return kFailure;
    // Only added passes get a new list: going from 2 to 4 fills passes 2 and 3 and leaves the
    // attributes of 0 and 1 alone. When the count shrinks, the loop does not run.
    for (std::int32_t pass = old; pass < count; ++pass)
    {
        zeSmartPointer<Attrs::zeAttrList> list;
        list.adopt(Attrs::zeAttrList::_instantiateFromPool(getMemoryPool()));
        _attrLists->set(pass, list);
    }
    if (_transformList->setCount(count) != kSuccess || _mvmList->setCount(count) != kSuccess ||
        _passMask->setBitCount(count) != kSuccess)
        return kFailure;
    // Unlike the attributes, the matrices and model-view slots of kept passes are cleared too, so
    // callers must set their matrices again after any change of count.
    for (std::int32_t pass = 0; pass < count; ++pass)
    {
        _transformList->get(pass) = kZero;
        _mvmList->set(pass, nullptr);
    }
    _passMask->setAll();
    return kSuccess;
}

void zeShader::removeAllPasses()
{
    _attrLists->removeAll();
    _transformList->setCount(0);
}

void zeShader::setMatrix(std::int32_t pass, const Math::zeMatrix44f* m)
{
    // Only a pass that has its matrix and its model-view slot can take a matrix.
    if (pass < 0 || pass >= _transformList->getCount() || pass >= _mvmList->getCount())
        return;
    _transformList->get(pass) = *m;
    // An attribute already in the slot is kept, so repeated calls change only the matrix.
    if (_mvmList->get(pass) == nullptr)
    {
        zeSmartPointer<Attrs::zeModelViewMatrixAttr> attribute;
        attribute.adopt(Attrs::zeModelViewMatrixAttr::_instantiateFromPool(getMemoryPool()));
        _mvmList->set(pass, attribute);
    }
}

Attrs::zeModelViewMatrixAttr* zeShader::getModelViewMatrix(std::int32_t pass) const
{
    return pass >= 0 && pass < _mvmList->getCount() ? _mvmList->get(pass) : nullptr;
}

void zeShader::setPassState(std::int32_t pass, bool on)
{
    if (on)
        _passMask->setBit(pass);
    else
        _passMask->clearBit(pass);
}

void zeShader::reset()
{
    // Empty slots in either list are skipped, and a missing outer list counts as zero passes.
    for (std::int32_t pass = 0; pass < getPassCount(); ++pass)
        if (const Attrs::zeAttrList* list = _attrLists->get(pass))
            for (std::int32_t i = 0; i < list->getCount(); ++i)
                if (Attrs::zeAttr* attribute = list->get(i))
                    attribute->reset();
}

void zeShader::postFileRead()
{
    zeGroup::postFileRead();
    // A file may drop any list or give them different counts; the handler reads them by pass.
    if (_attrLists == nullptr)
        _attrLists.adopt(Attrs::zeAttrListList::_instantiateFromPool(getMemoryPool()));
    if (_transformList == nullptr)
        _transformList.adopt(Math::zeMatrix44fList::_instantiateFromPool(getMemoryPool()));
    if (_mvmList == nullptr)
        _mvmList.adopt(Attrs::zeModelViewMatrixAttrList::_instantiateFromPool(getMemoryPool()));
    if (_passMask == nullptr)
        _passMask.adopt(Core::zeBitMask::_instantiateFromPool(getMemoryPool()));
    // Taken from the attribute lists, which are never resized here. With 3 of them and 1 stored
    // matrix, pass 0 keeps its matrix and passes 1 and 2 get the zero one; with 5 stored matrices
    // the last two are dropped.
    const std::int32_t count = getPassCount();
    const std::int32_t matrices = _transformList->getCount();
    if (_transformList->setCount(count) == kSuccess)
        for (std::int32_t pass = matrices; pass < count; ++pass)
            _transformList->get(pass) = kZero;
    _mvmList->setCount(count);
}

} // namespace Qel::Sg
