#pragma once

#include <zesg/platform/core/zeObject.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Qel::Core {

/// The value types a registry entry can be read as.
template <class T>
concept zeRegistryValueType = std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                              std::is_same_v<T, const char*> || std::is_same_v<T, std::vector<std::string>>;

/// Settings: named sections of ordered `key = value` entries, read from text files.
///
/// File format, one item per line:
///
///     # Settings of the scene-graph library.
///     [SceneGraph]
///     maxLightStateCount = 16
///     extractTransBone = Bip01, Bip01 Pelvis
///
///     ; Shader folder and the description files to register.
///     [Shaders]
///     shaderFilePath = /opt/zesg/shaders
///
/// - `[name]` starts a section; a header repeated later continues the same section.
/// - `key = value`: the key is the text before the first `=`, the value the rest; both lose their
///   surrounding blanks. A key given twice in a section keeps its first place and its last value.
/// - A line whose first non-blank character is `#` or `;` is a comment; inside a value both are
///   plain text. Blank lines are ignored; lines may end in CR LF; a leading UTF-8 byte order mark
///   is skipped.
/// - A value read as a list is split at its commas, each item trimmed; empty items are skipped,
///   so an empty value is an empty list and a trailing comma is harmless.
/// - Any other line makes the text malformed: text without `=`, an entry before the first
///   header, a header without its `]`, with text after it or without a name, an entry without a
///   key, a zero byte.
/// Section names and keys are case-sensitive: keys are reflected field names (`_childList.value`)
/// and identifiers matched as written, like every other name of the object system.
///
/// Sections are addressed by an integer id or by name (`SectionRef`). The family's numbered
/// sections keep their numbers as ids and have a readable name in files (kCompileSection is
/// `[Compile]`, kSceneGraphSection `[SceneGraph]`), so `getValue(7, ...)` and
/// `getValue("SceneGraph", ...)` read the same entry. Other sections get the id
/// kFirstNamedSectionId + their position; ids stay valid until the registry is loaded, copied
/// into or reset.
///
/// A registry is an object of the object system: copies (createCopy, copy) and comparisons
/// (isAlikeShallow, isAlikeDeep) take its whole contents, and resetFields empties it. Its contents
/// are not reflected fields, so a scene file that stores a registry stores it empty.
class zeRegistry : public zeObject
{
    ZE_OBJECT(zeRegistry, zeObject)

public:
    /// Graph compilation settings ("generateCompileGraphBounds").
    static constexpr std::int32_t kCompileSection = 4;
    /// The scene-graph library's own settings.
    static constexpr std::int32_t kSceneGraphSection = 7;
    /// Ids below this are numbered sections; a number with no name in files names no section.
    static constexpr std::int32_t kFirstNamedSectionId = 256;

    /// A section given by its id (a number, or what findSection returned) or by its name.
    class SectionRef
    {
    public:
        SectionRef(std::int32_t id) : _id(id) {}
        SectionRef(const char* name) : _name(name) {}

    private:
        friend class zeRegistry;
        std::int32_t _id = -1;
        const char* _name = nullptr;
    };

    /// Replaces the contents by those of the settings file at `path`. A file that cannot be read
    /// fails quietly; a malformed one is reported (file and line, through zeReportWarning) and
    /// fails. On failure the registry is left as it was.
    zeResult load(const char* path);
    /// The same for text held in memory; `sourceName` names it in warnings.
    zeResult loadFromText(std::string_view text, const char* sourceName);
    /// Writes the contents in the file format; the file is replaced only once it is complete.
    zeResult save(const char* path) const;

    /// Adds the sections and entries of `other`; its values replace those of keys present in both.
    void merge(const zeRegistry* other);

    /// The id of the section named `name`, or -1 when the registry has none.
    std::int32_t findSection(const char* name) const;
    std::int32_t getSectionCount() const { return static_cast<std::int32_t>(_sections.size()); }
    /// The name of the section at `index` (0 to getSectionCount() - 1, in file order), or null.
    /// The text lives until a section is added.
    const char* getSectionName(std::int32_t index) const;
    /// The number of keys of a section (0 when there is no such section).
    std::int32_t getKeyCount(SectionRef section) const;
    /// Key `index` of a section in file order, or null. The text lives until the section changes.
    const char* getKeyName(SectionRef section, std::int32_t index) const;

    /// Reads the value of `key` as a T. True when the key exists and its value reads as a T;
    /// otherwise `value` gets `defaultValue`. Integers are decimal, floats decimal or exponent
    /// form, booleans true/false, yes/no, on/off or 1/0 in any case; a string value points into
    /// the registry and lives until the section changes; a list is split as described above.
    template <zeRegistryValueType T>
    bool getValue(SectionRef section, const char* key, T& value, const std::type_identity_t<T>& defaultValue) const;
    /// The same; with `storeDefault` set, an absent key is added with the default, so that the
    /// registry shows every setting in effect (settings read once per process are read this way).
    template <zeRegistryValueType T>
    bool getValue(SectionRef section, const char* key, T& value, const std::type_identity_t<T>& defaultValue,
                  bool storeDefault);

    /// Sets `key` of a section, creating both as needed (a numbered section by its file name).
    /// False, changing nothing, for a section id that names no section, or for text that would
    /// not read back as given: text with a line break or with blanks at either end, an empty key,
    /// a key with `=` or starting with `[`, `#` or `;`, a list item that is empty or holds a comma.
    bool setValue(SectionRef section, const char* key, const char* value);
    bool setValue(SectionRef section, const char* key, std::int32_t value);
    bool setValue(SectionRef section, const char* key, float value);
    bool setValue(SectionRef section, const char* key, bool value);
    bool setValue(SectionRef section, const char* key, const std::vector<std::string>& values);

    void userCopyDeep(const zeObject* source) override;
    void userCopyShallow(const zeObject* source) override;
    bool userIsAlikeDeep(const zeObject* other) const override;
    bool userIsAlikeShallow(const zeObject* other) const override;
    void userResetFields(bool fromFile) override;

private:
    struct Entry
    {
        std::string key;
        std::string value;
        bool operator==(const Entry&) const = default;
    };
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
        bool operator==(const Section&) const = default;
    };

    /// Parses settings text into `sections`; false (with a warning) at the first malformed line.
    static bool parse(std::string_view text, const char* sourceName, std::vector<Section>& sections);
    /// Parses one line into `sections`, `current` being the index of the open section; returns
    /// what is wrong with the line, or null.
    static const char* parseLine(std::string_view line, std::vector<Section>& sections, std::size_t& current);
    static const char* parseHeader(std::string_view header, std::vector<Section>& sections, std::size_t& current);
    /// The index of the section named `name`, appended when missing.
    static std::size_t sectionIndex(std::vector<Section>& sections, std::string_view name);
    static void setEntry(Section& section, std::string_view key, std::string_view value);
    std::string toText() const;
    /// The index of a section, or -1.
    std::int32_t indexOf(SectionRef section) const;
    const Section* find(SectionRef section) const;
    /// The section to write into, created when a name or a named number is given; null otherwise.
    Section* findOrAdd(SectionRef section);
    const std::string* findValue(SectionRef section, const char* key) const;
    void copyContents(const zeObject* source);
    bool hasSameContents(const zeObject* other) const;

    std::vector<Section> _sections;
};

} // namespace Qel::Core
