#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectStringMap.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/sg/shader/zeShaderFactory.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Core {
class zeMetaField;
class zeMetaObject;
}

namespace Qel::Sg {

class zeInterpretedShaderData;
class zeShaderProcessor;

/// Builds shaders from one description file of the shader folder (zeIniShaderManager).
///
/// A description file is a registry file (zeRegistry) of these sections:
///
///     [Interface]                 fileName (optional: this file), section
///     [<interface section>]       attrs = parameter names; <parameter>.type = type name
///     [configuration]             implementation = <section>; fileName = device rules (optional)
///     [<implementation section>]  passes = pass sections; processor = object section (optional);
///                                 useRenderPackage = bool (optional)
///     [<pass section>]            pushAttrs and popAttrs, or attrs (pushed and popped);
///                                 childNodes (optional); lists of object sections
///     [<object section>]          type = class; const = bool (optional); fields = field names;
///                                 <field>.value | .userValue | .file | .function (one each)
///
/// A `.file` value is the text of a file of the shader folder, for text fields and for byte
/// blocks (the program texts of vertex and pixel shader attributes, stored with their
/// terminating zero).
///
/// The device rules (zeDriverDatabase text) may set any key of the configuration section, the
/// implementation first of all; they see the device's unit counts and the application's integer,
/// float and bool parameters.
///
/// Description files are outside input. Objects are made only of classes a shader may hold
/// (attributes, nodes, processors, functions, data pumps and value objects); every file is opened
/// only inside the shader folder, and a name that would leave it fails the shader with one
/// warning per name; files larger than kMaxFileSize, more than kMaxPasses passes, object
/// sections nested deeper than kMaxObjectDepth and more than kMaxObjects objects for one shader
/// (lists of lists multiply) fail too.
class zeIniShaderFactory : public zeShaderFactory
{
    ZE_OBJECT(zeIniShaderFactory, zeShaderFactory)

public:
    static constexpr std::int64_t kMaxFileSize = 1 << 20;
    static constexpr std::int32_t kMaxPasses = 64;
    static constexpr std::int32_t kMaxObjectDepth = 16;
    static constexpr std::int32_t kMaxObjects = 4096;

    /// Reads description file `name` (relative to the shader folder): loads its interface and
    /// takes the interface section's name as the factory's name and its parameters as the
    /// factory's interface. False when the file, its interface or the parameter list is missing.
    bool setImplementationName(const char* name);
    const char* getImplementationName() const { return _implementationName.c_str(); }

    /// Builds the passes, attribute lists, child lists, data pumps and processor the description
    /// gives for this device into `shader` and `data` (the shader's data, whose mappings hold
    /// the application's values). On any failure the shader gets the single empty pass of the
    /// base class and the result is false.
    bool configureShader(zeSimpleShader* shader, zeInterpretedShaderData* data,
                         Gfx::zeCapabilityManager* capabilities) override;
    /// The text of `key` in the interface section, or null.
    zeSmartPointer<Core::zeStringObj> getInterfaceParameterString(const char* key) override;
    void resetFileCache() override;
    /// Reads the description, its interface, its device rules and every text file they name
    /// into the cache (nothing in NO_CACHING mode).
    void preloadFileCache() override;
    /// The objects made from sections marked `const`, by section name.
    Core::zeObjectStringMap* getCachedObjects() const { return _cachedObjects.get(); }
    Core::zeObjectStringMap* getFileCache() const { return _fileCache.get(); }
    /// Replaces the file cache by a copy of `other`'s entries (a re-registered factory keeps the
    /// files its predecessor read).
    void takeFileCache(const zeIniShaderFactory* other);

    /// The description file as read through the cache: a new registry the caller may change,
    /// or null.
    zeSmartPointer<Core::zeRegistry> loadRegistryFile(const char* name);
    /// Text file `name` as read through the cache (shared), or null.
    zeSmartPointer<Core::zeStringObj> loadTextFile(const char* name);

    /// Empties the file cache unless the mode is PERSISTENT_CACHE.
    void clean() override;
    void postFileRead() override;

#define zeIniShaderFactory_FIELDS(FIELD)                                                                \
    FIELD(Core::zeStringRef, implementationName)                                                        \
    FIELD(zeSmartPointer<Core::zeObjectStringMap>, fileCache, .construct())                             \
    FIELD(zeSmartPointer<Core::zeRegistry>, implementation, .notPersistent())                           \
    FIELD(zeSmartPointer<Core::zeRegistry>, interface, .notPersistent())                                \
    FIELD(Core::zeStringRef, interfaceFileName, .notPersistent())                                       \
    FIELD(std::int32_t, interfaceSection, .def(-1).notPersistent())                                     \
    FIELD(void*, mp, .notPersistent())                                                                  \
    FIELD(zeInterpretedShaderData*, data, .notPersistent())                                             \
    FIELD(zeSmartPointer<Core::zeObjectStringMap>, cachedObjects, .construct().notPersistent())
    ZE_FIELDS(zeIniShaderFactory)

private:
    /// Outcome of reading an optional value: absent, present and read, or present but wrong.
    enum class Read : std::uint8_t
    {
        Absent,
        Done,
        Failed
    };
    /// A processor field whose value names an object section: pass attributes made from that
    /// section become the field's value.
    struct ProcessorBinding
    {
        std::string section;
        std::string field;
    };
    /// What one configuration works with.
    struct Work
    {
        zeSimpleShader* shader = nullptr;
        zeShaderProcessor* processor = nullptr;
        std::vector<ProcessorBinding> bindings;
        std::int32_t depth = 0;
        std::int32_t objects = 0;
    };

    bool loadInterfaceFile(bool force);
    void dropInterface();
    Core::zeObjectStringMap* cacheFor(const char* name);
    /// The bytes of `name` read from the shader folder (no cache); false when missing, refused
    /// (reported once per name) or too large.
    bool readShaderFile(const char* name, std::string& text);

    bool doConfigure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities);
    bool applyDeviceRules(std::int32_t configuration, Gfx::zeCapabilityManager* capabilities);
    bool createProcessor(std::int32_t implementation, Work& work);
    bool readPass(std::int32_t pass, const char* sectionName, Work& work);
    void bindProcessorFields(const Core::zeObjectList* list, const std::vector<std::string>& sections,
                             Work& work) const;

    /// The object described by section `name`, or null (missing section, unknown or refused
    /// class, a field that does not read).
    zeSmartPointer<Core::zeObject> generateObject(const char* name, Work& work);
    bool readFieldValue(Core::zeObject* object, Core::zeMetaField* field, std::int32_t section, Work& work);
    bool readValue(Core::zeObject* object, Core::zeMetaField* field, const char* value, Work& work);
    bool readList(Core::zeObject* object, Core::zeMetaField* field, const char* value, Work& work);
    bool readFileValue(Core::zeObject* object, Core::zeMetaField* field, const char* fileName);
    zeSmartPointer<Core::zeObject> evaluateFunction(const char* section, Work& work);
    bool setValueCheck(Core::zeObject* target, Core::zeMetaField* field, Core::zeObject* value,
                       Core::zeObject* pump);
    Read readObjectValue(std::int32_t section, const char* key, Core::zeMetaObject* objectClass, Work& work,
                         zeSmartPointer<Core::zeObject>& object, std::vector<std::string>& sections);
    /// A new list of class `listClass` holding the objects of the sections `names`, or null.
    zeSmartPointer<Core::zeObject> makeObjectList(Core::zeMetaObject* listClass,
                                                  const std::vector<std::string>& names, Work& work);

    Core::zeMemoryPool* pool() const { return static_cast<Core::zeMemoryPool*>(_mp); }
    /// True for a block of bytes (program texts of shader attributes).
    static bool isByteBlock(const Core::zeMetaField* field);
    /// True when description files may make objects of class `meta`.
    static bool isShaderClass(const Core::zeMetaObject* meta);

    // Names refused before: each is reported once, not every time a shader retries.
    std::vector<std::string> _refusedNames;
};

} // namespace Qel::Sg
