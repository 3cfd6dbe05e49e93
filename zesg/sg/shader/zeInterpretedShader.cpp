/*
 * Keeps an interpreting processor on a shader whenever it is unconfigured. Registration alters the
 * inherited processor field for this class, and both a reset and a file read end by installing a
 * fresh processor, so the next configuration builds the passes again.
 */
#include <zesg/sg/shader/zeInterpretedShader.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeInterpretedShaderProcessor.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeInterpretedShader, zeInterpretedShaderProcessor, zeInterpretedShaderData)

void zeInterpretedShader::arkRegisterUser()
{
    const std::int32_t index = _Meta->getMetaFieldIndex("_processor");
    // The change is made on a copy because the field is inherited, and the base class must keep
    // its own settings.
    zeSmartPointer<Core::zeObject> copy = _Meta->getIndexedMetaField(index)->createCopyRef(Core::kZECopyShallow);
    auto* field = static_cast<Core::zeObjectRefMetaField*>(copy.get());
    field->setConstruct(false);
    field->setPersistent(false);
    if (_Meta->validateAndSetMetaField(index, field) == kSuccess)
        k_processor = field;
    _Meta->registerClassDestructor([] { k_processor = nullptr; });
}

void zeInterpretedShader::reset()
{
    zeSmartPointer<zeInterpretedShaderProcessor> processor;
    processor.adopt(zeInterpretedShaderProcessor::_instantiateFromPool(getMemoryPool()));
    setShaderProcessor(processor);
    zeSimpleShader::reset();
    if (_passMask != nullptr)
        _passMask->setBitCount(0);
}

void zeInterpretedShader::postFileRead()
{
    zeSimpleShader::postFileRead();
    reset();
}

} // namespace Qel::Sg
