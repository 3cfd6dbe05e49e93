/*
 * Builds a shader's processor, attributes and passes from a description text made of named
 * sections with keys. ConfigureShader reloads the description, applies the device rules to it,
 * makes the processor and reads each pass; generateObject makes the objects, reading a section's
 * fields and calling itself for the sections they name. Texts come through loadTextFile, which
 * tries a cache chosen by the caching mode before the shader folder. The data being filled sits in
 * _data for the length of one configureShader call, so two such calls on one factory must not
 * overlap.
 */
#include <zesg/sg/shader/zeIniShaderFactory.h>

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeDataList.h>
#include <zesg/platform/core/zeEnumMetaField.h>
#include <zesg/platform/core/zeFile.h>
#include <zesg/platform/core/zeMemoryRefMetaField.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeDriverDatabase.h>
#include <zesg/platform/utils/zeBoolObject.h>
#include <zesg/platform/utils/zeDataPump.h>
#include <zesg/platform/utils/zeFloatObject.h>
#include <zesg/platform/utils/zeIntObject.h>
#include <zesg/platform/utils/zeMatrixObject.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/shader/zeIniShaderManager.h>
#include <zesg/sg/shader/zeInterpretedShaderData.h>
#include <zesg/sg/shader/zeShaderFunction.h>
#include <zesg/sg/shader/zeShaderInfo.h>
#include <zesg/sg/shader/zeShaderProcessor.h>
#include <zesg/sg/shader/zeSimpleShader.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeIniShaderFactory, Core::zeObjectStringMap, Core::zeRegistry, zeInterpretedShaderData)
ZE_DEFINE_FIELDS(zeIniShaderFactory)

namespace {

using Core::zeRegistry;

constexpr const char* kInterfaceSection = "Interface";
constexpr const char* kConfigurationSection = "configuration";
constexpr const char* kShaderChildList = "shader_childList";
constexpr const char* kDataPumpSuffix = "_dataPump";

// Reads `key` of a section as a T; false when absent or not a T.
template <class T>
bool readKey(const zeRegistry* registry, std::int32_t section, const std::string& key, T& value)
{
    return registry != nullptr && registry->getValue(section, key.c_str(), value, T{});
}

bool hasKey(const zeRegistry* registry, std::int32_t section, const std::string& key)
{
    const char* value = nullptr;
    return readKey(registry, section, key, value);
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Scalars of a value field, separated by blanks or commas ("1 0 0 1", "1, 0, 0, 1").
std::vector<std::string_view> splitScalars(std::string_view text)
{
    std::vector<std::string_view> parts;
    constexpr std::string_view kSeparators = " \t,";
    // Runs of separators count as one, so "1, 0,,1" gives the three parts 1, 0 and 1, and an empty
    // text gives none. The parts are views into the text, which must outlive them.
    for (std::size_t at = text.find_first_not_of(kSeparators); at != std::string_view::npos;)
    {
        std::size_t end = text.find_first_of(kSeparators, at);
        parts.push_back(text.substr(at, end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(kSeparators, end);
    }
    return parts;
}

template <class T>
bool parseNumber(std::string_view text, void* out)
{
    T value{};
    const char* end = text.data() + text.size();
    // std::from_chars takes no leading blank or plus sign, and a value too large for T is an
    // error: "256" fails as a std::uint8_t. Requiring last to equal end refuses trailing text such
    // as "12px".
    auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end)
        return false;
    std::memcpy(out, &value, sizeof(T));
    return true;
}

bool parseBool(std::string_view text, void* out)
{
    // The text is lowered first, so "Yes" and "ON" are accepted; a word from neither list fails
    // rather than reading as false.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool value = false;
    if (lower == "true" || lower == "yes" || lower == "on" || lower == "1")
        value = true;
    else if (!(lower == "false" || lower == "no" || lower == "off" || lower == "0"))
        return false;
    std::memcpy(out, &value, sizeof(bool));
    return true;
}

bool parseScalar(Core::zeScalarType type, std::string_view text, void* out)
{
    switch (type)
    {
    case Core::kZEScalarBool: return parseBool(text, out);
    case Core::kZEScalarUInt8: return parseNumber<std::uint8_t>(text, out);
    case Core::kZEScalarUInt16: return parseNumber<std::uint16_t>(text, out);
    case Core::kZEScalarInt32: return parseNumber<std::int32_t>(text, out);
    case Core::kZEScalarUInt32: return parseNumber<std::uint32_t>(text, out);
    case Core::kZEScalarInt64: return parseNumber<std::int64_t>(text, out);
    case Core::kZEScalarUInt64: return parseNumber<std::uint64_t>(text, out);
    case Core::kZEScalarFloat: return parseNumber<float>(text, out);
    case Core::kZEScalarDouble: return parseNumber<double>(text, out);
    }
    return false;
}

// Parses exactly the scalars of `field` from `text` into `slot`; the slot is left alone on failure.
bool parseValueField(const Core::zeValueMetaField* field, std::string_view text, void* slot)
{
    std::vector<std::string_view> parts = splitScalars(text);
    // The count must match before parsing, because buffer has room for one field value; "1 0 0"
    // for a field of four scalars fails.
    if (static_cast<std::int32_t>(parts.size()) != field->getScalarCount())
        return false;
    alignas(16) unsigned char buffer[Core::zeValueMetaField::kMaxValueSize];
    std::int32_t size = Core::zeScalarSize(field->getScalarType());
    // Each scalar lands at i times its size, so four floats go to offsets 0, 4, 8 and 12; slot is
    // written in one go after they have all parsed.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parseScalar(field->getScalarType(), parts[i], buffer + i * static_cast<std::size_t>(size)))
            return false;
    std::memcpy(slot, buffer, static_cast<std::size_t>(field->getValueSize()));
    return true;
}

bool parseEnum(const Core::zeEnumMetaField* field, const char* text, std::int32_t& value)
{
    const Core::zeMetaEnum* names = field->getMetaEnum();
    // Names are tried first; a text that is no name is read as a decimal number, so "2" works even
    // where the field has no enum names.
    if (names != nullptr && names->getEnumValue(text, value))
        return true;
    return parseNumber<std::int32_t>(text, &value);
}

// Two fields hold the same kind of value: the same field class and, for values, the same layout.
bool sameFieldType(const Core::zeMetaField* a, const Core::zeMetaField* b)
{
    if (a->getMeta() != b->getMeta())
        return false;
    // For other kinds, such as strings, the field class says enough. Enum fields are value fields
    // too, so for both kinds the scalar type and count must agree as well, which makes the byte
    // copy in copyPlainValue fit: 3 floats do not match 4.
    if (a->getKind() != Core::kZEFieldValue && a->getKind() != Core::kZEFieldEnum)
        return true;
    auto* x = static_cast<const Core::zeValueMetaField*>(a);
    auto* y = static_cast<const Core::zeValueMetaField*>(b);
    return x->getScalarType() == y->getScalarType() && x->getScalarCount() == y->getScalarCount();
}

bool copyPlainValue(const Core::zeMetaField* field, void* destination, const void* source)
{
    switch (field->getKind())
    {
    case Core::kZEFieldValue:
    case Core::kZEFieldEnum:
        std::memcpy(destination, source,
                    static_cast<std::size_t>(static_cast<const Core::zeValueMetaField*>(field)->getValueSize()));
        return true;
    case Core::kZEFieldString:
        *static_cast<Core::zeStringRef*>(destination) = *static_cast<const Core::zeStringRef*>(source);
        return true;
    default: return false;
    }
}

} // namespace

// ---- the interface and the file cache -----------------------------------------------------------

bool zeIniShaderFactory::isShaderClass(const Core::zeMetaObject* meta)
{
    if (meta == nullptr)
        return false;
    // A class is accepted when it is one of these or derived from one, which bounds what the type
    // key of a section can create. A new kind of object for descriptions needs its base added
    // here, or generateObject returns null for it.
    const Core::zeMetaObject* allowed[] = {
        Attrs::zeAttr::getClassMetaSafe(),         zeNode::getClassMetaSafe(),
        zeShaderProcessor::getClassMetaSafe(),     zeShaderFunction::getClassMetaSafe(),
        Utils::zeDataPumpInterface::getClassMetaSafe(), Utils::zeDataPump::getClassMetaSafe(),
        Utils::zeIntObject::getClassMetaSafe(),    Utils::zeFloatObject::getClassMetaSafe(),
        Utils::zeBoolObject::getClassMetaSafe(),   Utils::zeMatrixObject::getClassMetaSafe(),
        Core::zeStringObj::getClassMetaSafe(),
    };
    for (const Core::zeMetaObject* base : allowed)
        if (meta->isOfType(base))
            return true;
    return false;
}

bool zeIniShaderFactory::setImplementationName(const char* name)
{
    _implementationName = Core::zeStringRef(name);
    // The old registries and this factory's cached texts belong to the former name, so they go
    // before the new file is read.
    _implementation = nullptr;
    dropInterface();
    resetFileCache();
    if (!loadInterfaceFile(true))
        return false;
    const char* sectionName = nullptr;
    readKey(_implementation.get(), _implementation->findSection(kInterfaceSection), "section", sectionName);
    setName(sectionName);
    std::vector<std::string> parameters;
    // The attrs list names the parameters, and the class of each is under its own name plus
    // ".type": for a parameter "color" the key is "color.type". An interface without the list
    // makes the call fail, although the names are set by then.
    if (!readKey(_interface.get(), _interfaceSection, "attrs", parameters))
        return false;
    for (const std::string& parameter : parameters)
    {
        const char* type = nullptr;
        if (readKey(_interface.get(), _interfaceSection, parameter + ".type", type))
            appendAttr(parameter.c_str(), type);
        else
            Core::zeReportWarning("attr \"%s\" has no type.  Ignoring.", parameter.c_str());
    }
    return true;
}

void zeIniShaderFactory::dropInterface()
{
    _interface = nullptr;
    _interfaceFileName = Core::zeStringRef();
    _interfaceSection = -1;
}

// Finds the interface in two steps: the Interface section of the implementation file names a
// section and, optionally, another file that holds it; without a file name the implementation file
// itself is searched. A call without force is answered from an interface already loaded, while
// force parses the files anew.
bool zeIniShaderFactory::loadInterfaceFile(bool force)
{
    if (!force && _interface != nullptr)
        return true;
    if (force || _implementation == nullptr)
    {
        _implementation = loadRegistryFile(_implementationName.c_str());
        dropInterface();
    }
    if (_implementation == nullptr)
        return false;
    std::int32_t section = _implementation->findSection(kInterfaceSection);
    const char* interfaceSection = nullptr;
    if (section < 0 || !readKey(_implementation.get(), section, "section", interfaceSection))
        return false;
    std::string sectionName = interfaceSection;
    const char* fileName = nullptr;
    std::string interfaceFile = readKey(_implementation.get(), section, "fileName", fileName)
                                    ? std::string(fileName)
                                    : std::string(_implementationName.c_str());
    const char* interfacePath = zeIniShaderManager::getShaderFilePath(interfaceFile.c_str());
    std::string interfaceFullPath = interfacePath != nullptr ? interfacePath : "";
    const char* implementationPath = zeIniShaderManager::getShaderFilePath(_implementationName.c_str());
    if (interfaceFullPath.empty() || implementationPath == nullptr)
        return false;
    zeSmartPointer<Core::zeStringObj> compare = Core::zeStringObj::_instantiateRef();
    compare->set(interfaceFullPath.c_str());
    // When both names lead to the same path, letter case aside, one registry serves as both, so a
    // change made through one is seen through the other.
    _interface = compare->compareI(implementationPath) != 0 ? loadRegistryFile(interfaceFile.c_str()) : _implementation;
    _interfaceSection = _interface != nullptr ? _interface->findSection(sectionName.c_str()) : -1;
    if (_interfaceSection < 0)
    {
        dropInterface();
        return false;
    }
    _interfaceFileName = Core::zeStringRef(interfaceFile.c_str());
    return true;
}

zeSmartPointer<Core::zeStringObj> zeIniShaderFactory::getInterfaceParameterString(const char* key)
{
    const char* value = nullptr;
    if (key == nullptr || !loadInterfaceFile(false) || !readKey(_interface.get(), _interfaceSection, key, value))
        return {};
    // The text goes into a new object, so the caller's string does not depend on a later reload of
    // the interface.
    zeSmartPointer<Core::zeStringObj> text = Core::zeStringObj::_instantiateRef();
    text->set(value);
    return text;
}

void zeIniShaderFactory::resetFileCache()
{
    _fileCache->removeAll();
}

void zeIniShaderFactory::takeFileCache(const zeIniShaderFactory* other)
{
    // Taking from itself must stop here, since the next step empties this cache before the loop
    // reads the source.
    if (other == nullptr || other == this)
        return;
    _fileCache->removeAll();
    for (std::int32_t i = 0; i < other->_fileCache->getCount(); ++i)
        _fileCache->set(other->_fileCache->getName(i), other->_fileCache->getObject(i));
}

void zeIniShaderFactory::clean()
{
    zeShaderFactory::clean();
    // Here and in postFileRead a persistent cache is kept; in the other modes this factory's own
    // texts are dropped.
    if (getFileCachingMode() != PERSISTENT_CACHE)
        resetFileCache();
}

void zeIniShaderFactory::postFileRead()
{
    zeShaderFactory::postFileRead();
    if (getFileCachingMode() != PERSISTENT_CACHE)
        resetFileCache();
}

// Picks the cache by mode: null for no caching, the cache of a registered factory for the global
// mode, and this factory's own otherwise. In the global mode a factory whose implementation name
// equals the file's name comes first, then one that equals this factory's name; with no match, or
// no system shader info, the own cache is used.
Core::zeObjectStringMap* zeIniShaderFactory::cacheFor(const char* name)
{
    if (getFileCachingMode() == NO_CACHING)
        return nullptr;
    if (getFileCachingMode() != GLOBAL_CACHE)
        return _fileCache;
    zeShaderInfo* info = zeShaderInfo::getSystemShaderInfo();
    if (info == nullptr)
        return _fileCache;
    // The file's own registered factory keeps it; a file that is no description file is kept
    // by the registered factory of this description, so copies of a factory share one cache.
    const zeShaderFactoryList* list = info->getFactoryList();
    for (const char* owner : {name, _implementationName.c_str()})
        for (std::int32_t i = 0; owner != nullptr && i < list->getCount(); ++i)
        {
            auto* factory = dynamicCast(list->get(i));
            if (factory != nullptr && factory->getImplementationName() != nullptr &&
                std::strcmp(factory->getImplementationName(), owner) == 0)
                return factory->_fileCache;
        }
    return _fileCache;
}

bool zeIniShaderFactory::readShaderFile(const char* name, std::string& text)
{
    bool refused = false;
    Core::zeFolder* folder = zeIniShaderManager::getShaderFolder();
    std::string path = folder != nullptr ? folder->getContainedFilePath(name, &refused) : std::string();
    // The name is remembered so that a file asked for repeatedly is reported once; the read still
    // fails each time.
    if (refused && std::find(_refusedNames.begin(), _refusedNames.end(), name) == _refusedNames.end())
    {
        _refusedNames.emplace_back(name);
        Core::zeReportWarning("shader file name \"%s\" leaves the shader folder.  Refused.", name);
    }
    if (path.empty())
        return false;
    zeSmartPointer<Core::zeFile> file = Core::zeFile::_instantiateRef();
    file->setPath(path.c_str());
    std::int64_t size = file->getSize();
    // The size is checked before reading, so a file larger than kMaxFileSize is turned down
    // without being loaded, as is one whose size comes back negative.
    return size >= 0 && size <= kMaxFileSize && file->readText(text);
}

zeSmartPointer<Core::zeStringObj> zeIniShaderFactory::loadTextFile(const char* name)
{
    if (name == nullptr)
        return {};
    Core::zeObjectStringMap* cache = cacheFor(name);
    // A hit returns without touching the disk. A failed load leaves no entry, so a missing file is
    // looked for again at the next call.
    if (cache != nullptr)
        if (auto* cached = Core::zeStringObj::dynamicCast(cache->find(name)))
            return zeSmartPointer<Core::zeStringObj>(cached);
    std::string bytes;
    if (!readShaderFile(name, bytes))
        return {};
    zeSmartPointer<Core::zeStringObj> text;
    text.adopt(Core::zeStringObj::_instantiateFromPool(getMemoryPool()));
    if (text->set(bytes.data(), static_cast<std::int32_t>(bytes.size())) != kSuccess)
        return {};
    if (cache != nullptr)
        cache->set(name, text);
    return text;
}

zeSmartPointer<zeRegistry> zeIniShaderFactory::loadRegistryFile(const char* name)
{
    // The cache keeps a description's text, not its registry: a registry's contents are not
    // stored in scene files, so a cached registry would come back empty from a persistent cache.
    zeSmartPointer<Core::zeStringObj> text = loadTextFile(name);
    if (text == nullptr)
        return {};
    // Each call parses the text anew, so the device rules can change the resulting registry
    // without touching the cached text.
    zeSmartPointer<zeRegistry> registry = zeRegistry::_instantiateRef();
    if (registry->loadFromText(std::string_view(text->c_str(), static_cast<std::size_t>(text->length())), name) !=
        kSuccess)
        return {};
    return registry;
}

void zeIniShaderFactory::preloadFileCache()
{
    // Loading the interface by force already brings the description, and the interface file if it
    // is a separate one, into the cache.
    if (getFileCachingMode() == NO_CACHING || !loadInterfaceFile(true))
        return;
    std::int32_t configuration = _implementation->findSection(kConfigurationSection);
    const char* rulesName = nullptr;
    if (configuration >= 0 && readKey(_implementation.get(), configuration, "fileName", rulesName))
    {
        std::string name = rulesName;
        zeSmartPointer<Core::zeStringObj> rules = loadTextFile(name.c_str());
        zeSmartPointer<Gfx::zeDriverDatabase> database = Gfx::zeDriverDatabase::_instantiateRef();
        // The file values of all rules are loaded, not just of those that fit the present device,
        // so a cache stored with the factory can serve other devices too.
        if (rules != nullptr && database->loadFromMemory(rules->c_str(), name.c_str()) == kSuccess)
            for (std::int32_t i = 0; i < database->getRuleCount(); ++i)
                if (endsWith(database->getRuleKey(i), ".file"))
                    loadTextFile(database->getRuleValue(i));
    }
    // Keys ending in ".file" are taken from the sections as the file states them, before device
    // rules apply. Results are ignored, so one missing file does not stop the rest.
    for (std::int32_t s = 0; s < _implementation->getSectionCount(); ++s)
    {
        std::int32_t section = _implementation->findSection(_implementation->getSectionName(s));
        for (std::int32_t k = 0; k < _implementation->getKeyCount(section); ++k)
        {
            std::string key = _implementation->getKeyName(section, k);
            const char* value = nullptr;
            if (endsWith(key, ".file") && readKey(_implementation.get(), section, key, value))
                loadTextFile(std::string(value).c_str());
        }
    }
}

// ---- configuration ------------------------------------------------------------------------------

bool zeIniShaderFactory::configureShader(zeSimpleShader* shader, zeInterpretedShaderData* data,
                                         Gfx::zeCapabilityManager* capabilities)
{
    // Descriptions name classes that may not have been used yet.
    zeArkRegisterForZEBFiles();
    // The forced reload gives a freshly parsed registry, without the settings that device rules
    // applied in an earlier call.
    if (shader != nullptr && data != nullptr && loadInterfaceFile(true))
    {
        _data = data;
        _mp = shader->getMemoryPool();
        bool configured = doConfigure(shader, capabilities);
        _data = nullptr;
        _mp = nullptr;
        if (configured)
            return true;
    }
    // On failure the base class's configureShader is called instead, and false tells the caller
    // that the description was not used. A null shader or null data takes this way too.
    zeShaderFactory::configureShader(shader, data, capabilities);
    return false;
}

// The order matters: device rules come first because they can change the keys read afterwards, the
// processor comes before the passes because bindProcessorFields needs it, and the pass count is
// set before readPass stores lists by pass index. A false at any step sends configureShader to the
// base class.
bool zeIniShaderFactory::doConfigure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities)
{
    _data->removeAll();
    shader->reset();
    std::int32_t configuration = _implementation->findSection(kConfigurationSection);
    if (configuration < 0 || !applyDeviceRules(configuration, capabilities))
        return false;
    // The shader's own children are put among the mappings, so a pass can draw them by giving
    // shader_childList as its childNodes.userValue.
    if (shader->getChildList() != nullptr)
        _data->getObjectMappings()->set(kShaderChildList, shader->getChildList());

    const char* implementationName = nullptr;
    std::vector<std::string> passes;
    if (!readKey(_implementation.get(), configuration, "implementation", implementationName))
        return false;
    std::int32_t implementation = _implementation->findSection(std::string(implementationName).c_str());
    // A shader of no passes would draw nothing: an empty list fails like a missing one.
    if (implementation < 0 || !readKey(_implementation.get(), implementation, "passes", passes) || passes.empty() ||
        static_cast<std::int32_t>(passes.size()) > kMaxPasses)
        return false;

    Work work;
    work.shader = shader;
    if (!createProcessor(implementation, work))
        return false;
    bool useRenderPackage = false;
    if (readKey(_implementation.get(), implementation, "useRenderPackage", useRenderPackage))
        shader->setRenderPackageState(useRenderPackage);
    shader->setShaderProcessor(work.processor);
    _data->setPassCount(static_cast<std::int32_t>(passes.size()));
    for (std::size_t i = 0; i < passes.size(); ++i)
        if (!readPass(static_cast<std::int32_t>(i), passes[i].c_str(), work))
            return false;
    return true;
}

bool zeIniShaderFactory::applyDeviceRules(std::int32_t configuration, Gfx::zeCapabilityManager* capabilities)
{
    const char* fileName = nullptr;
    // A description that names no rules file succeeds without rules; one that names a file which
    // cannot be read fails the whole configuration.
    if (!readKey(_implementation.get(), configuration, "fileName", fileName))
        return true;
    std::string name = fileName;
    zeSmartPointer<Core::zeStringObj> rules = loadTextFile(name.c_str());
    if (rules == nullptr)
        return false;
    zeSmartPointer<Gfx::zeDriverDatabase> database;
    // Works on a deep copy, so the rules of this shader and the properties added below do not end
    // up in the system's shared database.
    database.adopt(static_cast<Gfx::zeDriverDatabase*>(
        Gfx::zeDriverDatabase::getSystemDatabase()->createCopy(Core::kZECopyDeep)));
    if (database == nullptr ||
        database->loadFromMemory(std::string_view(rules->c_str(), static_cast<std::size_t>(rules->length())),
                                 name.c_str()) != kSuccess)
        return false;
    database->fillDeviceInfo(capabilities);
    const Core::zeObjectStringMap* mappings = _data->getObjectMappings();
    zeSmartPointer<Core::zeStringObj> text = Core::zeStringObj::_instantiateRef();
    // Numbers and flags the application has mapped become properties for the rules: an int 2 under
    // the name "quality" is added as the text "2" with kIntProperty. For other classes, such as
    // lists, code stays -1 and they are left out.
    for (std::int32_t i = 0; i < mappings->getCount(); ++i)
    {
        Core::zeObject* value = mappings->getObject(i);
        std::int32_t code = -1;
        if (auto* integer = Utils::zeIntObject::dynamicCast(value))
            code = (text->formatInt(integer->getValue()), Gfx::zeDriverDatabase::kIntProperty);
        else if (auto* real = Utils::zeFloatObject::dynamicCast(value))
            code = (text->formatFloat(real->getValue()), Gfx::zeDriverDatabase::kFloatProperty);
        else if (auto* flag = Utils::zeBoolObject::dynamicCast(value))
            code = (text->formatBool(flag->getValue()), Gfx::zeDriverDatabase::kBoolProperty);
        if (code >= 0)
            database->addSubProperty(mappings->getName(i), text->c_str(), code);
    }
    // The settings are applied to the configuration section in memory, which is why doConfigure
    // reads "implementation" after this call.
    database->applySettings(_implementation, configuration, true);
    return true;
}

// Makes the processor and notes which of its fields name a section. If no processor is named, or
// its section yields nothing, a plain zeShaderProcessor takes its place; an object that is no
// processor makes the call fail.
bool zeIniShaderFactory::createProcessor(std::int32_t implementation, Work& work)
{
    const char* processorName = nullptr;
    zeSmartPointer<Core::zeObject> processor;
    if (readKey(_implementation.get(), implementation, "processor", processorName))
    {
        std::string section = processorName;
        processor = generateObject(section.c_str(), work);
        std::int32_t id = _implementation->findSection(section.c_str());
        std::vector<std::string> fields;
        if (processor != nullptr && readKey(_implementation.get(), id, "fields", fields))
            for (const std::string& field : fields)
            {
                const char* value = nullptr;
                // A binding pairs the section named by a processor field with that field, so that
                // when a pass makes an object from the same section, bindProcessorFields can put
                // that object into the field.
                if (readKey(_implementation.get(), id, field + ".value", value) ||
                    readKey(_implementation.get(), id, field + ".function", value))
                    work.bindings.push_back({value, field});
            }
    }
    if (processor == nullptr)
        processor.adopt(zeShaderProcessor::_instantiateFromPool(pool()));
    work.processor = zeShaderProcessor::dynamicCast(processor.get());
    if (work.processor == nullptr)
        return false;
    // The shader holds the processor from here on; `processor` lets go at return.
    work.shader->setShaderProcessor(work.processor);
    return true;
}

bool zeIniShaderFactory::readPass(std::int32_t pass, const char* sectionName, Work& work)
{
    work.shader->setPassState(pass, true);
    std::int32_t section = _implementation->findSection(sectionName);
    if (section < 0)
        return false;
    zeSmartPointer<Core::zeObject> push;
    zeSmartPointer<Core::zeObject> pop;
    zeSmartPointer<Core::zeObject> children;
    std::vector<std::string> names;
    Core::zeMetaObject* attrList = Attrs::zeAttrList::getClassMetaSafe();
    Read pushed = readObjectValue(section, "pushAttrs", attrList, work, push, names);
    if (pushed == Read::Failed)
        return false;
    bindProcessorFields(Core::zeObjectList::dynamicCast(push.get()), names, work);
    names.clear();
    // Push and pop lists come either as the pair pushAttrs and popAttrs or as a single attrs list
    // used for both; pushAttrs without popAttrs fails the pass.
    if (pushed == Read::Done)
    {
        if (readObjectValue(section, "popAttrs", attrList, work, pop, names) != Read::Done)
            return false;
    }
    else
    {
        if (readObjectValue(section, "attrs", attrList, work, push, names) != Read::Done)
            return false;
        pop = push;
    }
    bindProcessorFields(Core::zeObjectList::dynamicCast(pop.get()), names, work);
    names.clear();
    // Children are optional: Absent passes and stores a null list, whereas a pass without
    // attributes has failed above.
    if (readObjectValue(section, "childNodes", zeNodeList::getClassMetaSafe(), work, children, names) == Read::Failed)
        return false;
    bindProcessorFields(Core::zeObjectList::dynamicCast(children.get()), names, work);
    _data->setPushList(pass, static_cast<Attrs::zeAttrList*>(push.get()));
    _data->setPopList(pass, static_cast<Attrs::zeAttrList*>(pop.get()));
    _data->setChildList(pass, static_cast<zeNodeList*>(children.get()));
    return true;
}

// Generating the processor made objects from the sections its fields name, and the pass lists make
// their own. Pointing the field at the list's object lets the processor write to what the pass
// uses; if several passes use the section, the last one bound stays.
void zeIniShaderFactory::bindProcessorFields(const Core::zeObjectList* list, const std::vector<std::string>& sections,
                                             Work& work) const
{
    if (list == nullptr || work.processor == nullptr)
        return;
    Core::zeMetaObject* processorClass = work.processor->getMeta();
    // Entry i of the list came from section i. A list from a user value or a function has no
    // section names, so the second bound ends the loop at once.
    for (std::int32_t i = 0; i < list->getCount() && i < static_cast<std::int32_t>(sections.size()); ++i)
        for (const ProcessorBinding& binding : work.bindings)
        {
            if (binding.section != sections[static_cast<std::size_t>(i)])
                continue;
            auto* field = Core::zeObjectRefMetaField::dynamicCast(processorClass->getMetaField(binding.field.c_str()));
            if (field != nullptr && list->get(i) != nullptr && field->accepts(list->get(i)))
                field->set(work.processor, list->get(i));
        }
}

// ---- objects from sections ----------------------------------------------------------------------

zeSmartPointer<Core::zeObject> zeIniShaderFactory::generateObject(const char* name, Work& work)
{
    std::int32_t section = name != nullptr ? _implementation->findSection(name) : -1;
    const char* typeName = nullptr;
    if (section < 0 || !readKey(_implementation.get(), section, "type", typeName))
        return {};
    Core::zeMetaObject* meta = Core::zeMetaObject::findType(typeName);
    // The depth limit stops sections that refer to themselves: if a field of A names A, each level
    // starts another A until kMaxObjectDepth, and the null returned there fails the levels above.
    if (!isShaderClass(meta) || work.depth >= kMaxObjectDepth)
        return {};
    bool shared = false;
    readKey(_implementation.get(), section, "const", shared);
    // A const section is made once and then handed out again, so fields naming it share one
    // object; the exact class test makes a new one if the type key says something else.
    if (shared)
        if (Core::zeObject* cached = _cachedObjects->find(name); cached != nullptr && cached->isOfExactType(meta))
            return zeSmartPointer<Core::zeObject>(cached);
    // Counts the objects of one configuration across all nesting levels, which bounds wide
    // descriptions that the depth limit would let through; cached objects do not count.
    if (++work.objects > kMaxObjects)
        return {};
    zeSmartPointer<Core::zeObject> object;
    object.adopt(meta->createInstance(pool()));
    if (object == nullptr || !isShaderClass(object->getMeta()))
        return {};
    std::string sectionName = name;
    std::vector<std::string> fields;
    readKey(_implementation.get(), section, "fields", fields);
    ++work.depth;
    for (const std::string& fieldName : fields)
    {
        Core::zeMetaField* field = object->getMeta()->getMetaField(fieldName.c_str());
        // One unknown or unreadable field discards the object, and the depth is restored before
        // leaving so that it stays right for the caller. A section without a fields key gives an
        // object with its default values.
        if (field == nullptr || !readFieldValue(object, field, section, work))
        {
            --work.depth;
            return {};
        }
    }
    --work.depth;
    // Stored after its fields have been read, so a half-built object does not get into the map.
    if (shared)
        _cachedObjects->set(sectionName.c_str(), object);
    return object;
}

bool zeIniShaderFactory::readFieldValue(Core::zeObject* object, Core::zeMetaField* field, std::int32_t section,
                                        Work& work)
{
    std::string base = field->getName();
    const char* userValue = nullptr;
    const char* value = nullptr;
    const char* file = nullptr;
    const char* function = nullptr;
    bool hasUser = readKey(_implementation.get(), section, base + ".userValue", userValue);
    bool hasValue = readKey(_implementation.get(), section, base + ".value", value);
    bool hasFile = readKey(_implementation.get(), section, base + ".file", file);
    bool hasFunction = readKey(_implementation.get(), section, base + ".function", function);
    // The flags add up as 0 or 1, so exactly one source is allowed: a field with both .value and
    // .file sums to 2 and fails, and one listed in fields without a source sums to 0 and fails
    // too.
    if (hasUser + hasValue + hasFile + hasFunction != 1)
        return false;
    // Values point into the registry, which reading nested sections leaves alone but copying
    // them keeps them safe from any change to it.
    std::string text = hasUser ? userValue : hasValue ? value : hasFile ? file : function;
    bool read = false;
    if (hasUser)
    {
        // The text names an object the application has mapped. A second one under the same name
        // plus _dataPump, if present, is passed along to drive the field: "tint" goes with
        // "tint_dataPump".
        const Core::zeObjectStringMap* mappings = _data->getObjectMappings();
        Core::zeObject* mapped = mappings->find(text.c_str());
        read = mapped != nullptr &&
               setValueCheck(object, field, mapped, mappings->find((text + kDataPumpSuffix).c_str()));
    }
    else if (hasValue)
        read = readValue(object, field, text.c_str(), work);
    else if (hasFile)
        read = readFileValue(object, field, text.c_str());
    else
    {
        zeSmartPointer<Core::zeObject> result = evaluateFunction(text.c_str(), work);
        read = result != nullptr && setValueCheck(object, field, result, nullptr);
    }
    if (read)
        field->notifyChanged(object);
    return read;
}

bool zeIniShaderFactory::readValue(Core::zeObject* object, Core::zeMetaField* field, const char* value, Work& work)
{
    void* slot = field->locate(object);
    switch (field->getKind())
    {
    case Core::kZEFieldObjectRef: {
        auto* reference = static_cast<Core::zeObjectRefMetaField*>(field);
        Core::zeMetaObject* referenced = reference->getReferencedClass();
        // A reference to a list reads value as a row of entries; any other reference takes it as
        // the name of the section to build.
        if (referenced != nullptr && (referenced->isOfType(Core::zeObjectList::getClassMetaSafe()) ||
                                      referenced->isOfType(Core::zeDataList::getClassMetaSafe())))
            return reference->isReferenceCounted() && readList(object, field, value, work);
        zeSmartPointer<Core::zeObject> target = generateObject(value, work);
        return target != nullptr && reference->set(object, target) == kSuccess;
    }
    case Core::kZEFieldString: *static_cast<Core::zeStringRef*>(slot) = Core::zeStringRef(value); return true;
    case Core::kZEFieldEnum: {
        std::int32_t number = 0;
        if (!parseEnum(static_cast<Core::zeEnumMetaField*>(field), value, number))
            return false;
        std::memcpy(slot, &number, sizeof(number));
        return true;
    }
    case Core::kZEFieldValue: return parseValueField(static_cast<Core::zeValueMetaField*>(field), value, slot);
    default: return false;
    }
}

bool zeIniShaderFactory::readList(Core::zeObject* object, Core::zeMetaField* field, const char* value, Work& work)
{
    auto* reference = static_cast<Core::zeObjectRefMetaField*>(field);
    // A scratch registry splits the text, so a list in a field follows the same syntax as a list
    // read from a description. A text that cannot be split gives an empty list.
    zeSmartPointer<zeRegistry> parser = zeRegistry::_instantiateRef();
    std::vector<std::string> entries;
    if (!parser->setValue("list", "entries", value) || !readKey(parser.get(), parser->findSection("list"), "entries", entries))
        entries.clear();
    Core::zeMetaObject* listClass = reference->getReferencedClass();
    if (listClass->isOfType(Core::zeObjectList::getClassMetaSafe()))
    {
        zeSmartPointer<Core::zeObject> list = makeObjectList(listClass, entries, work);
        return list != nullptr && reference->set(object, list) == kSuccess;
    }
    // A number list the object already has is refilled in place; otherwise a new one is made and
    // filled.
    Core::zeObject* current = reference->get(object);
    zeSmartPointer<Core::zeObject> list(current);
    if (list == nullptr)
        list.adopt(listClass->createInstance(pool()));
    auto* integers = Core::zeIntList::dynamicCast(list.get());
    auto* floats = Core::zeFloatList::dynamicCast(list.get());
    if (integers == nullptr && floats == nullptr)
        return false;
    auto* data = static_cast<Core::zeDataList*>(list.get());
    std::int32_t count = static_cast<std::int32_t>(entries.size());
    // Integers and floats both take 4 bytes here, and the count is set before the loop so that
    // getElement(i) has storage to parse into.
    if (data->resizeAndSetCount(count, 4) != kSuccess || data->setCapacity(count) != kSuccess)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        bool parsed = integers != nullptr ? parseNumber<std::int32_t>(entry, data->getElement(i))
                                          : parseNumber<float>(entry, data->getElement(i));
        if (!parsed)
            return false;
    }
    return reference->set(object, list) == kSuccess;
}

zeSmartPointer<Core::zeObject> zeIniShaderFactory::makeObjectList(Core::zeMetaObject* listClass,
                                                                  const std::vector<std::string>& names, Work& work)
{
    zeSmartPointer<Core::zeObject> created;
    created.adopt(listClass->createInstance(pool()));
    auto* list = Core::zeObjectList::dynamicCast(created.get());
    if (list == nullptr)
        return {};
    for (const std::string& name : names)
    {
        zeSmartPointer<Core::zeObject> entry = generateObject(name.c_str(), work);
        // One bad entry drops the whole list, because a shorter one would no longer match its
        // section names index by index in bindProcessorFields.
        if (entry == nullptr || !list->accepts(entry) || list->append(entry) < 0)
            return {};
    }
    return created;
}

bool zeIniShaderFactory::readFileValue(Core::zeObject* object, Core::zeMetaField* field, const char* fileName)
{
    bool isText = field->getKind() == Core::kZEFieldString;
    bool isBytes = isByteBlock(field);
    if (!isText && !isBytes)
        return false;
    zeSmartPointer<Core::zeStringObj> text = loadTextFile(fileName);
    if (text == nullptr)
        return false;
    if (isText)
    {
        *static_cast<Core::zeStringRef*>(field->locate(object)) = Core::zeStringRef(text->c_str());
        return true;
    }
    // Program texts of shader attributes are byte blocks: the text with its terminating zero.
    auto* block = static_cast<Core::zeMemoryRefMetaField*>(field);
    // The text "abc" takes 4 bytes: its 3 characters and the zero.
    std::int32_t size = text->length() + 1;
    if (block->allocateFieldMemory(object, size) != kSuccess)
        return false;
    std::memcpy(block->elementOf(field->locate(object), 0), text->c_str(), static_cast<std::size_t>(size));
    return true;
}

bool zeIniShaderFactory::isByteBlock(const Core::zeMetaField* field)
{
    if (field->getKind() != Core::kZEFieldMemoryRef)
        return false;
    auto* element = static_cast<const Core::zeMemoryRefMetaField*>(field)->getElementField();
    if (element == nullptr || element->getKind() != Core::kZEFieldValue)
        return false;
    auto* value = static_cast<const Core::zeValueMetaField*>(element);
    return value->getScalarType() == Core::kZEScalarUInt8 && value->getScalarCount() == 1;
}

zeSmartPointer<Core::zeObject> zeIniShaderFactory::evaluateFunction(const char* section, Work& work)
{
    // The function object is built from its section like any other, so its arguments are fields
    // that may come from functions in turn. A section of another class gives null, which the
    // callers treat as failure.
    zeSmartPointer<Core::zeObject> function = generateObject(section, work);
    auto* evaluator = zeShaderFunction::dynamicCast(function.get());
    return evaluator != nullptr ? evaluator->evaluate() : zeSmartPointer<Core::zeObject>();
}

bool zeIniShaderFactory::setValueCheck(Core::zeObject* target, Core::zeMetaField* field, Core::zeObject* value,
                                       Core::zeObject* pump)
{
    if (field->getKind() == Core::kZEFieldObjectRef)
    {
        if (static_cast<Core::zeObjectRefMetaField*>(field)->set(target, value) != kSuccess)
            return false;
    }
    else
    {
        // A plain field takes its value from the "_value" field of the mapped object, with no
        // conversion: a wrapped int does not go into a float field.
        Core::zeMetaField* source = value != nullptr ? value->getMeta()->getMetaField("_value") : nullptr;
        if (source == nullptr || !sameFieldType(source, field) ||
            !copyPlainValue(field, field->locate(target), source->locate(value)))
            return false;
    }
    auto* interface = Utils::zeDataPumpInterface::dynamicCast(pump);
    if (interface == nullptr)
        return true;
    // The driver ends up in the data's pump list, which is made at the first pump. A pump that
    // cannot drive this field fails the read although the value is already set, and generateObject
    // then drops the object.
    if (!Utils::zeDataPump::canDrive(interface->getOutputField(), field))
        return false;
    zeSmartPointer<Utils::zeDataPump> driver;
    driver.adopt(Utils::zeDataPump::_instantiateFromPool(pool()));
    if (!driver->configure(interface, target, field->getName()))
        return false;
    if (_data->getDataPumps() == nullptr)
    {
        zeSmartPointer<Utils::zeDataPumpInfo> pumps;
        pumps.adopt(Utils::zeDataPumpInfo::_instantiateFromPool(pool()));
        _data->setDataPumps(pumps);
    }
    return _data->getDataPumps()->append(driver) >= 0;
}

zeIniShaderFactory::Read zeIniShaderFactory::readObjectValue(std::int32_t section, const char* key,
                                                             Core::zeMetaObject* objectClass, Work& work,
                                                             zeSmartPointer<Core::zeObject>& object,
                                                             std::vector<std::string>& sections)
{
    std::string base = key;
    const char* userValue = nullptr;
    const char* value = nullptr;
    const char* function = nullptr;
    bool hasUser = readKey(_implementation.get(), section, base + ".userValue", userValue);
    bool hasValue = readKey(_implementation.get(), section, base, value) ||
                    readKey(_implementation.get(), section, base + ".value", value);
    bool hasFile = hasKey(_implementation.get(), section, base + ".file");
    bool hasFunction = readKey(_implementation.get(), section, base + ".function", function);
    // Unlike a field, an object value may be absent without failing; that lets readPass try
    // pushAttrs first and fall back on attrs.
    if (hasUser + hasValue + hasFile + hasFunction == 0)
        return Read::Absent;
    // Objects and lists do not come straight from a file, so a .file key fails even when it stands
    // alone.
    if (hasUser + hasValue + hasFile + hasFunction > 1 || hasFile)
        return Read::Failed;
    if (hasUser)
        object = _data->getObjectMappings()->find(userValue);
    else if (hasFunction)
        object = evaluateFunction(std::string(function).c_str(), work);
    else if (objectClass->isOfType(Core::zeObjectList::getClassMetaSafe()))
    {
        std::vector<std::string> names;
        // The same key is read again as a list of names, from the plain key if present and
        // otherwise from .value, the order used for value above.
        readKey(_implementation.get(), section, hasKey(_implementation.get(), section, base) ? base : base + ".value",
                names);
        object = makeObjectList(objectClass, names, work);
        sections = names;
    }
    else
    {
        std::string name = value;
        object = generateObject(name.c_str(), work);
        sections.push_back(name);
    }
    // Whatever the source, the class is checked here, so a user object of the wrong class fails
    // instead of reaching the casts in readPass.
    return object != nullptr && object->isOfType(objectClass) ? Read::Done : Read::Failed;
}

} // namespace Qel::Sg
