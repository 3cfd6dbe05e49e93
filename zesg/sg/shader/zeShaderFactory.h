#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cstdint>

namespace Qel::Gfx {
class zeCapabilityManager;
}

namespace Qel::Sg {

class zeSimpleShader;
class zeInterpretedShaderData;

/// Builds the passes of shaders for a device. The factory's name is the name of the shader it
/// builds; its interface is the list of named parameters (with their type names) that an
/// application may set. The base class builds one empty pass; zeIniShaderFactory builds shaders
/// from description files.
class zeShaderFactory : public Core::zeNamedObject
{
    ZE_OBJECT(zeShaderFactory, Core::zeNamedObject)

public:
    /// How the files a factory reads are kept between configurations.
    ///   NO_CACHING: every file is read from disk each time.
    ///   NON_PERSISTENT_CACHE: the factory keeps what it read until it is cleaned or read from a
    ///     file.
    ///   PERSISTENT_CACHE: the same, but the cache survives cleaning and reading, and scene files
    ///     store the factory itself rather than refer to it by name.
    ///   GLOBAL_CACHE: files are kept by the registered factory of the description file read,
    ///     shared by all factories; a factory registered again takes over the old one's cache.
    ZE_ENUM(FILE_CACHING_MODE, NO_CACHING = 0, NON_PERSISTENT_CACHE = 1, PERSISTENT_CACHE = 2, GLOBAL_CACHE = 3)

    /// Empties the shader's data, gives it one pass whose push and pop list are the same new,
    /// empty attribute list and which draws the shader's own children, resets the shader and
    /// returns true. Subclasses build real passes and return false when they cannot.
    virtual bool configureShader(zeSimpleShader* shader, zeInterpretedShaderData* data,
                                 Gfx::zeCapabilityManager* capabilities);
    /// The text of interface key `key`, as a new string object the caller owns a reference to;
    /// the base class has no interface text and returns null.
    virtual zeSmartPointer<Core::zeStringObj> getInterfaceParameterString(const char* key);
    /// Stores a changed mode; switching to NO_CACHING empties the cache.
    virtual void setFileCachingMode(FILE_CACHING_MODE mode);
    /// Empties the file cache (the base class keeps none).
    virtual void resetFileCache() {}
    /// Reads every file a configuration may need into the cache (the base class keeps none).
    virtual void preloadFileCache() {}

    FILE_CACHING_MODE getFileCachingMode() const { return _fileCachingMode; }
    /// Adds interface parameter `name` of type `type`, or changes the type of the parameter of
    /// that name. Null or empty names are ignored.
    void appendAttr(const char* name, const char* type);
    std::int32_t getAttrCount() const { return _attrNames->getCount(); }
    /// The name and type name of parameter `index`, or null (outside the list, or a parameter
    /// a file left without one).
    const char* getAttrName(std::int32_t index) const;
    const char* getAttrType(std::int32_t index) const;
    /// The index of parameter `name`, or -1.
    std::int32_t findAttr(const char* name) const { return _attrNames->findByName(name); }

#define zeShaderFactory_FIELDS(FIELD)                                                                   \
    FIELD(zeSmartPointer<Core::zeNamedObjectList>, attrNames, .construct())                             \
    FIELD(zeSmartPointer<Core::zeNamedObjectList>, attrTypes, .construct())                             \
    FIELD(FILE_CACHING_MODE, fileCachingMode, .def(GLOBAL_CACHE))
    ZE_FIELDS(zeShaderFactory)
};

/// A counted list of shader factories.
class zeShaderFactoryList : public Core::zeTObjectList<zeShaderFactory, Core::zeObjectList>
{
    ZE_OBJECT(zeShaderFactoryList, Core::zeObjectList)

public:
    /// The index of the first factory named `name`, or -1.
    std::int32_t findByName(const char* name) const;
};

} // namespace Qel::Sg
