/*
 * Supplies the default way to build a shader, the parameter interface of a factory and the lookup
 * of factories by name. Parameter names and type names live in two lists that share an index;
 * appendAttr extends them together, and the getters read them through one bounds-checked helper.
 */
#include <zesg/sg/shader/zeShaderFactory.h>

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeSimpleShader.h>

#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShaderFactory, Core::zeNamedObjectList)
ZE_DEFINE_FIELDS(zeShaderFactory)
ZE_DEFINE_OBJECT(zeShaderFactoryList, zeShaderFactory)

bool zeShaderFactory::configureShader(zeSimpleShader* shader, zeInterpretedShaderData*, Gfx::zeCapabilityManager*)
{
    if (shader == nullptr)
        return false;
    zeShaderData* data = shader->getShaderData();
    if (data != nullptr)
    {
        data->removeAll();
        zeSmartPointer<Attrs::zeAttrList> pass;
        pass.adopt(Attrs::zeAttrList::_instantiateFromPool(shader->getMemoryPool()));
        data->appendPass(pass, pass, nullptr);
    }
    // The old configuration belonged to the passes just removed, so the flag is cleared once the
    // new pass is in place.
    shader->reset();
    return true;
}

zeSmartPointer<Core::zeStringObj> zeShaderFactory::getInterfaceParameterString(const char*)
{
    return {};
}

void zeShaderFactory::setFileCachingMode(FILE_CACHING_MODE mode)
{
    // An unchanged mode returns early, so setting NO_CACHING twice in a row empties the cache only
    // once.
    if (mode == _fileCachingMode)
        return;
    _fileCachingMode = mode;
    if (mode == NO_CACHING)
        resetFileCache();
}

void zeShaderFactory::appendAttr(const char* name, const char* type)
{
    if (name == nullptr || *name == '\0')
        return;
    zeSmartPointer<Core::zeNamedObject> typeName;
    typeName.adopt(Core::zeNamedObject::_instantiateFromPool(getMemoryPool()));
    typeName->setName(type);
    std::int32_t index = findAttr(name);
    // A known name keeps its index and only its type entry is replaced. Adding "size" as "float"
    // and then as "int" leaves one parameter, of type "int".
    if (index >= 0)
    {
        _attrTypes->set(index, typeName);
        return;
    }
    zeSmartPointer<Core::zeNamedObject> parameter;
    parameter.adopt(Core::zeNamedObject::_instantiateFromPool(getMemoryPool()));
    parameter->setName(name);
    _attrNames->append(parameter);
    _attrTypes->append(typeName);
}

namespace {

const char* nameAt(const Core::zeNamedObjectList* list, std::int32_t index)
{
    // Each lookup checks the list it actually reads, because lists read from a file may hold null
    // entries or differ in length.
    if (index < 0 || index >= list->getCount() || list->get(index) == nullptr)
        return nullptr;
    return list->get(index)->getName();
}

} // namespace

const char* zeShaderFactory::getAttrName(std::int32_t index) const
{
    return nameAt(_attrNames, index);
}

const char* zeShaderFactory::getAttrType(std::int32_t index) const
{
    return nameAt(_attrTypes, index);
}

std::int32_t zeShaderFactoryList::findByName(const char* name) const
{
    // A null name ends the loop before its first step. Null entries and unnamed factories are
    // passed over, since strcmp needs two real strings.
    for (std::int32_t i = 0; name != nullptr && i < getCount(); ++i)
        if (get(i) != nullptr && get(i)->getName() != nullptr && std::strcmp(get(i)->getName(), name) == 0)
            return i;
    return -1;
}

} // namespace Qel::Sg
