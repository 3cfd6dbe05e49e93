/*
 * Builds small graphs of interpreted shaders and their factories in memory and packs them under
 * seed file names for the scene fuzzer. Two helpers make a factory and a shader around it, and the
 * seed function stores the result as it is or first alters its members. Factory and shader meet in
 * one attribute name, strength, which the factory declares and the shader data maps to a value.
 */
#include "fuzz/zeShaderFactoryFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/shader/zeIniShaderFactory.h>
#include <zesg/sg/shader/zeInterpretedShader.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderInfo.h>

namespace Qel::Fuzz {

namespace {

// The interface has the one float that makeShader maps a value to, so its name must change in both
// places. The caller picks the description name and the caching mode.
zeSmartPointer<Sg::zeIniShaderFactory> makeFactory(const char* description, Sg::zeShaderFactory::FILE_CACHING_MODE mode)
{
    zeSmartPointer<Sg::zeIniShaderFactory> factory = Sg::zeIniShaderFactory::_instantiateRef();
    factory->setName("highlight");
    factory->_implementationName = Core::zeStringRef(description);
    factory->appendAttr("strength", "float");
    factory->setFileCachingMode(mode);
    return factory;
}

// The factory goes in through the interpreted data, not the shader itself. It may be null, as it
// is for the last seed.
zeSmartPointer<Sg::zeInterpretedShader> makeShader(Sg::zeShaderFactory* factory)
{
    zeSmartPointer<Sg::zeInterpretedShader> shader = Sg::zeInterpretedShader::_instantiateRef();
    zeSmartPointer<Sg::zeInterpretedShaderData> data = Sg::zeInterpretedShaderData::_instantiateRef();
    data->setFactory(factory);
    zeSmartPointer<Utils::zeFloatObject> strength = Utils::zeFloatObject::_instantiateRef();
    strength->setValue(0.75f);
    data->getObjectMappings()->set("strength", strength);
    shader->setShaderData(data);
    shader->appendChild(zeSmartPointer<Sg::zeGroup>(Sg::zeGroup::_instantiateRef()));
    return shader;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeShaderFactoryFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    seeds.emplace_back("seed-interpreted-shader.zeb",
                       single(makeShader(makeFactory("highlight.asd", Sg::zeShaderFactory::NON_PERSISTENT_CACHE)),
                              "shader"));

    zeSmartPointer<Sg::zeIniShaderFactory> persistent = makeFactory("cached.asd", Sg::zeShaderFactory::PERSISTENT_CACHE);
    zeSmartPointer<Core::zeStringObj> text = Core::zeStringObj::_instantiateRef();
    text->set("[Interface]\nsection = cached\n[cached]\nattrs =\n[configuration]\nimplementation = i\n"
              "[i]\npasses = p\n[p]\nattrs =\n");
    // The key equals the factory's description name, so the stored text is the cache entry for the
    // very file this factory names.
    persistent->getFileCache()->set("cached.asd", text);
    seeds.emplace_back("seed-persistent-factory.zeb", single(makeShader(persistent), "shader"));

    zeSmartPointer<Sg::zeShaderInfo> info = Sg::zeShaderInfo::_instantiateRef();
    info->setName("shaderInfo");
    info->getFactoryList()->append(makeFactory("a.asd", Sg::zeShaderFactory::GLOBAL_CACHE));
    // A factory of the base class beside the ini factory gives the registry list two kinds of
    // element.
    info->getFactoryList()->append(zeSmartPointer<Sg::zeShaderFactory>(Sg::zeShaderFactory::_instantiateRef()));
    seeds.emplace_back("seed-shader-info.zeb", single(info, "info"));

    zeSmartPointer<Sg::zeIniShaderFactory> damaged = makeFactory("../../../etc/passwd", Sg::zeShaderFactory::NO_CACHING);
    damaged->appendAttr("second", "int");
    // Runs after two attributes were appended, so the interface lists end up with unequal lengths.
    damaged->_attrTypes->removeAll();
    seeds.emplace_back("seed-damaged-factory.zeb", single(makeShader(damaged), "shader"));

    zeSmartPointer<Sg::zeInterpretedShader> plainData = makeShader(nullptr);
    // Replaces the interpreted data set by makeShader with an object of the base class, the
    // mismatch this seed is for.
    plainData->setShaderData(zeSmartPointer<Sg::zeShaderData>(Sg::zeShaderData::_instantiateRef()));
    seeds.emplace_back("seed-interpreted-without-its-data.zeb", single(plainData, "shader"));
    return seeds;
}

} // namespace Qel::Fuzz
