/*
 * Runs input bytes through the shader description code: they are cut into files in a folder of the
 * process's own, a factory is pointed at the first file, and a shader using that factory is drawn.
 * The files must be written before the factory list is refreshed and the factory looks up its
 * name. Two frames are drawn in each of two caching modes, and the result is empty unless a failed
 * factory left passes behind. The folder and its registry setting last from one input to the next.
 */
#include "fuzz/zeShaderExercise.h"

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/utils/zeBoolObject.h>
#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/platform/utils/zeIntObject.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/shader/zeIniShaderFactory.h>
#include <zesg/sg/shader/zeIniShaderManager.h>
#include <zesg/sg/shader/zeInterpretedShader.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeInterpretedShaderProcessor.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace Qel::Fuzz {

namespace {

// Only the first name is handed to the factory.
constexpr const char* kFileNames[] = {"fuzz.asd", "fuzz.rules", "fuzz.txt"};

// The process's shader folder, made once and pointed at by the registry.
const std::filesystem::path& shaderFolder()
{
    static const std::filesystem::path folder = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ze_fuzz_shader-" + std::to_string(::getpid())) / "shaders";
        std::filesystem::create_directories(path);
        libZESg_arkRegister();
        Core::ArkCore::get()->getRegistry()->setValue(Sg::zeIniShaderManager::kSectionName, "shaderFilePath",
                                                      path.c_str());
        return path;
    }();
    return folder;
}

void writeFiles(std::string_view input)
{
    // Each file takes the text up to the next separator. With one separator in the input, the
    // first two files get the two parts and the third is written empty, which also clears what the
    // previous input left there; text after a third separator is dropped.
    for (const char* name : kFileNames)
    {
        std::size_t end = input.find(kShaderFileSeparator);
        // The temporary stream closes at the end of the statement, so the file is closed before
        // the factory looks for it.
        std::ofstream(shaderFolder() / name, std::ios::binary) << input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + std::string_view(kShaderFileSeparator).size());
    }
}

template <class T, class V>
void map(Sg::zeInterpretedShaderData* data, const char* name, V value)
{
    // The mappings hold objects under a name, so the plain value is first wrapped in an object of
    // type T.
    zeSmartPointer<T> object = T::_instantiateRef();
    object->setValue(value);
    data->getObjectMappings()->set(name, object);
}

std::string drawTwice(Sg::zeInterpretedShader* shader)
{
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();
    traversal->setVisualContext(context);
    // The second frame meets a shader that the first has already set up, or failed to.
    for (int frame = 0; frame < 2; ++frame)
    {
        traversal->apply(shader);
        traversal->getOutput()->apply(context);
        traversal->reset();
        // Not configured: the factory failed and left its single empty pass, or it built the
        // passes and the processor it installed refused them.
        if (shader->isConfigured() || Sg::zeInterpretedShaderProcessor::dynamicCast(shader->getShaderProcessor()) == nullptr)
            continue;
        const Sg::zeShaderData* data = shader->getShaderData();
        // The failed state allows exactly one pass, with a push list that exists and is empty.
        if (data->getPassCount() != 1 || data->getPushList(0) == nullptr || data->getPushList(0)->getCount() != 0)
            return "a shader whose factory failed kept passes";
    }
    return {};
}

} // namespace

std::string zeExerciseShaderDescription(const std::uint8_t* data, std::size_t size)
{
    shaderFolder();
    writeFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    Sg::zeIniShaderManager::refreshFactoryList();

    zeSmartPointer<Sg::zeIniShaderFactory> factory = Sg::zeIniShaderFactory::_instantiateRef();
    // A description that the factory refuses leaves nothing to draw and counts as no problem, so
    // the result is empty.
    if (!factory->setImplementationName(kFileNames[0]))
        return {};
    factory->getInterfaceParameterString("attrs");
    factory->setFileCachingMode(Sg::zeShaderFactory::NON_PERSISTENT_CACHE);
    factory->preloadFileCache();

    zeSmartPointer<Sg::zeInterpretedShader> shader = Sg::zeInterpretedShader::_instantiateRef();
    zeSmartPointer<Sg::zeInterpretedShaderData> shaderData = Sg::zeInterpretedShaderData::_instantiateRef();
    shaderData->setFactory(factory);
    map<Utils::zeFloatObject>(shaderData, "strength", 0.5f);
    map<Utils::zeIntObject>(shaderData, "count", 3);
    map<Utils::zeBoolObject>(shaderData, "enabled", true);
    shader->setShaderData(shaderData);
    shader->appendChild(zeSmartPointer<Sg::zeGroup>(Sg::zeGroup::_instantiateRef()));
    std::string broken = drawTwice(shader);
    if (!broken.empty())
        return broken;
    // The same shader and factory go through a second round, this time with file caching off.
    shader->reset();
    factory->setFileCachingMode(Sg::zeShaderFactory::NO_CACHING);
    return drawTwice(shader);
}

} // namespace Qel::Fuzz
