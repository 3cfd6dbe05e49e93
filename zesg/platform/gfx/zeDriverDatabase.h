#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeRegistry.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qel::Gfx {

class zeCapabilityManager;

/// Device rules: named properties of the device and of the application, and rules that set
/// registry keys when their conditions hold. Shader description files use one to choose an
/// implementation for the device they run on.
///
/// Rule text, one rule a line, tried in order:
///
///     # The fixed pipeline unless the device runs programs.
///     implementation = fixed
///     if VERTEX_SHADER_CONSTANTS >= 16 then implementation = programmable
///     if glow == true and TEXTURE_UNITS >= 2 then implementation = glow
///
/// - `key = value` always applies; `if CONDITION then key = value` applies when every part of
///   the condition (parts joined by `and`) holds. Later rules override earlier ones.
/// - A part is `property OP literal` with OP one of == != < <= > >=. Both sides compare as
///   numbers when both read as numbers, otherwise as text ignoring case (only == and != then
///   hold); a missing property makes the part false.
/// - Comments and blank lines as in registry files; keys and values follow the registry's rules.
///   Anything else is malformed: the text is reported (source and line) and refused whole.
///
/// Properties of the device (fillDeviceInfo) are the capability kinds by their short names
/// (LIGHTS, TEXTURE_UNITS, VERTEX_SHADER_CONSTANTS ...) with their counts.
///
/// A database is an object of the object system: copies and comparisons take its properties and
/// rules; its contents are not reflected fields, so a scene file stores it empty.
class zeDriverDatabase : public Core::zeObject
{
    ZE_OBJECT(zeDriverDatabase, Core::zeObject)

public:
    ZE_ENUM(PROPERTY_CODE, kDeviceProperty = 1, kIntProperty = 10, kFloatProperty = 11, kBoolProperty = 12)

    /// Upper bounds on what one text may add, so that hostile text cannot grow a database
    /// without end.
    static constexpr std::int32_t kMaxRules = 4096;
    static constexpr std::int32_t kMaxConditions = 16;

    /// The process's database (empty unless the application fills it); configurations start
    /// from a deep copy of it.
    static zeDriverDatabase* getSystemDatabase();

    /// Appends the rules of `text`; `sourceName` names it in warnings. Malformed text (or more
    /// than kMaxRules rules in all) is reported and fails, adding nothing.
    zeResult loadFromMemory(std::string_view text, const char* sourceName);
    /// Sets one property from each capability kind of `manager` (code kDeviceProperty).
    void fillDeviceInfo(const zeCapabilityManager* manager);
    /// Sets the property `name` to `value` with `code`, replacing an older value. False for an
    /// empty name or a null value.
    bool addSubProperty(const char* name, const char* value, std::int32_t code);
    /// The value of property `name`, or null.
    const char* getProperty(const char* name) const;
    /// The code of property `name`, or -1.
    std::int32_t getPropertyCode(const char* name) const;

    std::int32_t getRuleCount() const { return static_cast<std::int32_t>(_rules.size()); }
    /// The key and value that rule `index` sets (0 to getRuleCount() - 1).
    const char* getRuleKey(std::int32_t index) const { return _rules[index].key.c_str(); }
    const char* getRuleValue(std::int32_t index) const { return _rules[index].value.c_str(); }

    /// Applies every rule whose condition holds to `section` of `registry`, in order. Without
    /// `overwrite` a key the section had before is left alone. Returns the number of keys set.
    std::int32_t applySettings(Core::zeRegistry* registry, Core::zeRegistry::SectionRef section,
                               bool overwrite) const;

    void userCopyDeep(const Core::zeObject* source) override;
    void userCopyShallow(const Core::zeObject* source) override;
    bool userIsAlikeDeep(const Core::zeObject* other) const override;
    bool userIsAlikeShallow(const Core::zeObject* other) const override;
    void userResetFields(bool fromFile) override;

private:
    enum class Op : std::uint8_t
    {
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };
    struct Condition
    {
        std::string property;
        Op op;
        std::string literal;
        bool operator==(const Condition&) const = default;
    };
    struct Rule
    {
        std::vector<Condition> conditions;
        std::string key;
        std::string value;
        bool operator==(const Rule&) const = default;
    };
    struct Property
    {
        std::string name;
        std::string value;
        std::int32_t code;
        bool operator==(const Property&) const = default;
    };

    /// Parses one non-comment line into `rule`; returns what is wrong with it, or null.
    static const char* parseRule(std::string_view line, Rule& rule);
    static const char* parseCondition(std::string_view text, Condition& condition);
    bool holds(const Condition& condition) const;
    bool holds(const Rule& rule) const;
    void copyContents(const Core::zeObject* source);
    bool hasSameContents(const Core::zeObject* other) const;

    std::vector<Property> _properties;
    std::vector<Rule> _rules;
};

} // namespace Qel::Gfx
