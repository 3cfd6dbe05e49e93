/*
 * Parses rule text into conditions and assignments, tests the conditions against named properties,
 * and writes the assignments of the rules that hold into a registry section. loadFromMemory splits
 * the text into lines and hands the rules to parseRule, which uses parseCondition for the parts of
 * a condition. Properties come from addSubProperty, directly or through fillDeviceInfo. Nothing is
 * evaluated at load time, so rules and properties may arrive in either order, but both must be in
 * place before applySettings runs.
 */
#include <zesg/platform/gfx/zeDriverDatabase.h>

#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeDriverDatabase)

namespace {

// Carriage return counts as a blank so that lines ending in CR LF parse like lines ending in LF.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kCapabilityPrefix = "ZE_GFX_CAPABILITY_";

std::string_view trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // The text has a non-blank here, so the search from the end succeeds: for " ab " first is 1,
    // last is 2 and the length 2.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Requires a blank after the word, so "iffy = 1" stays a plain assignment while "if a == 1 then b
// = 2" is a conditional rule.
bool startsWithWord(std::string_view text, std::string_view word)
{
    return text.size() > word.size() && text.substr(0, word.size()) == word &&
           (text[word.size()] == ' ' || text[word.size()] == '\t');
}

// The first occurrence of `word` standing between blanks, or npos.
std::size_t findWord(std::string_view text, std::string_view word)
{
    // A hit inside a longer word does not end the search: in "a == band and b == 1" the "and" of
    // "band" lacks a blank before it, so the next hit is taken.
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    {
        bool blankBefore = at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t');
        std::size_t end = at + word.size();
        bool blankAfter = end < text.size() && (text[end] == ' ' || text[end] == '\t');
        if (blankBefore && blankAfter)
            return at;
    }
    return std::string_view::npos;
}

bool isName(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            return false;
    return true;
}

// True only when the whole text is a number: "16" reads, while "16x", "+16" and an empty text do
// not and are left to be compared as text.
bool readNumber(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// Callers share one mutable object, so what one adds the others see. It is not theirs to delete.
zeDriverDatabase* zeDriverDatabase::getSystemDatabase()
{
    // Made on first use and kept for the life of the process, like the process's registry.
    static zeDriverDatabase* database = _instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
    return database;
}

// Splits the text at its first comparison character. After a failure `condition` may be partly
// filled, so the caller has to discard it.
const char* zeDriverDatabase::parseCondition(std::string_view text, Condition& condition)
{
    // The two-character operators come first; otherwise "<=" would match "<" and leave "=" at the
    // start of the literal.
    static constexpr struct
    {
        std::string_view text;
        Op op;
    } kOps[] = {{"==", Op::Equal},     {"!=", Op::NotEqual},  {"<=", Op::LessEqual},
                {">=", Op::GreaterEqual}, {"<", Op::Less}, {">", Op::Greater}};
    std::size_t at = text.find_first_of("=!<>");
    if (at == std::string_view::npos)
        return "a condition without a comparison";
    for (const auto& op : kOps)
        if (text.substr(at, op.text.size()) == op.text)
        {
            condition.property = std::string(trim(text.substr(0, at)));
            condition.op = op.op;
            condition.literal = std::string(trim(text.substr(at + op.text.size())));
            if (!isName(condition.property))
                return "a condition whose property is not a name";
            // Refusing operators and blanks here catches leftovers: "a === 1" matches "==" and
            // would otherwise keep "= 1" as its literal.
            if (condition.literal.empty() || condition.literal.find_first_of("=!<> \t") != std::string::npos)
                return "a condition whose literal is missing or not one word";
            return nullptr;
        }
    return "an unknown comparison";
}

const char* zeDriverDatabase::parseRule(std::string_view line, Rule& rule)
{
    std::string_view assignment = line;
    if (startsWithWord(line, "if"))
    {
        std::size_t then = findWord(line, "then");
        if (then == std::string_view::npos)
            return "a rule without 'then'";
        // In "if a == 1 then b = 2" the word "then" starts at 10, so the conditions are the 8
        // characters from 2, trimmed to "a == 1", and the assignment starts after 14.
        std::string_view conditions = trim(line.substr(2, then - 2));
        assignment = trim(line.substr(then + 4));
        while (!conditions.empty())
        {
            // Tested before a part is parsed, so 16 parts are accepted and the 17th is refused.
            if (static_cast<std::int32_t>(rule.conditions.size()) == kMaxConditions)
                return "a rule with too many conditions";
            // Without a further "and" the result is npos, which makes substr take all the rest and
            // then ends the loop. A trailing "and" has no blank after it, stays in the last
            // literal and is refused there.
            std::size_t andAt = findWord(conditions, "and");
            Condition condition;
            if (const char* problem = parseCondition(trim(conditions.substr(0, andAt)), condition))
                return problem;
            rule.conditions.push_back(std::move(condition));
            conditions = andAt == std::string_view::npos ? std::string_view() : trim(conditions.substr(andAt + 3));
        }
        if (rule.conditions.empty())
            return "a rule without a condition";
    }
    // Only the first '=' separates, so "x = a = b" gives key "x" and value "a = b". The value may
    // also be empty; only the key is checked.
    std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
        return "a rule without '='";
    rule.key = std::string(trim(assignment.substr(0, equals)));
    rule.value = std::string(trim(assignment.substr(equals + 1)));
    if (!isName(rule.key))
        return "a rule whose key is not a name";
    return nullptr;
}

zeResult zeDriverDatabase::loadFromMemory(std::string_view text, const char* sourceName)
{
    // New rules are collected here and join _rules only after the last line has parsed, so a
    // failure on any line leaves the database as it was.
    std::vector<Rule> rules;
    std::int32_t lineNumber = 0;
    while (!text.empty())
    {
        std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before comments and blank lines are skipped, so the warning gives the line's
        // position in the source text.
        ++lineNumber;
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        Rule rule;
        // Keys and values are later passed on as C strings, which a zero byte would cut short.
        const char* problem = line.find('\0') != std::string_view::npos ? "a zero byte" : parseRule(line, rule);
        // Counts the rules already held as well as those collected from this text; exactly
        // kMaxRules may be reached.
        if (problem == nullptr && getRuleCount() + static_cast<std::int32_t>(rules.size()) >= kMaxRules)
            problem = "too many rules";
        if (problem != nullptr)
        {
            Core::zeReportWarning("%s, line %d: %s.", sourceName != nullptr ? sourceName : "driver database",
                                  lineNumber, problem);
            return kFailure;
        }
        rules.push_back(std::move(rule));
    }
    _rules.insert(_rules.end(), std::make_move_iterator(rules.begin()), std::make_move_iterator(rules.end()));
    return kSuccess;
}

// Copies the counts as they are now; a later change in the manager shows only after another call,
// which replaces the values in place. A null manager changes nothing.
void zeDriverDatabase::fillDeviceInfo(const zeCapabilityManager* manager)
{
    if (manager == nullptr)
        return;
    const Core::zeMetaEnum* kinds = getZE_GFX_CAPABILITYMetaEnum();
    for (std::int32_t i = 0; i < kinds->getCount(); ++i)
    {
        std::string_view name = kinds->getValueName(i);
        // ZE_GFX_CAPABILITY_LIGHTS becomes LIGHTS; with a count of 8 the property LIGHTS holds the
        // text "8".
        if (name.substr(0, kCapabilityPrefix.size()) == kCapabilityPrefix)
            name.remove_prefix(kCapabilityPrefix.size());
        std::int32_t count = manager->getUnitCount(static_cast<ZE_GFX_CAPABILITY>(kinds->getValue(i)));
        addSubProperty(std::string(name).c_str(), std::to_string(count).c_str(), kDeviceProperty);
    }
}

// Names are unique and case-sensitive. A replaced property keeps its position, which matters
// because comparisons between databases are order-sensitive.
bool zeDriverDatabase::addSubProperty(const char* name, const char* value, std::int32_t code)
{
    if (name == nullptr || *name == '\0' || value == nullptr)
        return false;
    for (Property& property : _properties)
        if (property.name == name)
        {
            property.value = value;
            property.code = code;
            return true;
        }
    _properties.push_back({name, value, code});
    return true;
}

// The pointer refers to the stored string, so it must not be kept across calls that add, replace
// or clear properties.
const char* zeDriverDatabase::getProperty(const char* name) const
{
    for (const Property& property : _properties)
        if (name != nullptr && property.name == name)
            return property.value.c_str();
    return nullptr;
}

std::int32_t zeDriverDatabase::getPropertyCode(const char* name) const
{
    for (const Property& property : _properties)
        if (name != nullptr && property.name == name)
            return property.code;
    return -1;
}

bool zeDriverDatabase::holds(const Condition& condition) const
{
    // An absent property fails every operator, including !=, so a rule cannot apply because of
    // something unknown.
    const char* value = getProperty(condition.property.c_str());
    if (value == nullptr)
        return false;
    double left = 0.0;
    double right = 0.0;
    // Both sides must be numbers to compare as such: "8" < "16" holds numerically. "true" ==
    // "TRUE" holds as text, while "true" < "x" fails because text has no order here.
    if (!readNumber(value, left) || !readNumber(condition.literal, right))
    {
        bool equal = equalIgnoringCase(value, condition.literal);
        return condition.op == Op::Equal ? equal : condition.op == Op::NotEqual && !equal;
    }
    switch (condition.op)
    {
    case Op::Equal: return left == right;
    case Op::NotEqual: return left != right;
    case Op::Less: return left < right;
    case Op::LessEqual: return left <= right;
    case Op::Greater: return left > right;
    case Op::GreaterEqual: return left >= right;
    }
    return false;
}

// A rule without conditions passes the loop untouched and holds, which is how plain assignments
// always apply.
bool zeDriverDatabase::holds(const Rule& rule) const
{
    for (const Condition& condition : rule.conditions)
        if (!holds(condition))
            return false;
    return true;
}

std::int32_t zeDriverDatabase::applySettings(Core::zeRegistry* registry, Core::zeRegistry::SectionRef section,
                                             bool overwrite) const
{
    if (registry == nullptr)
        return 0;
    // The key names are copied before the first write. Checking the live section instead would
    // make a key set by an early rule block the later rules meant to override it.
    std::vector<std::string> before;
    for (std::int32_t i = 0; i < registry->getKeyCount(section); ++i)
        before.emplace_back(registry->getKeyName(section, i));
    std::int32_t set = 0;
    for (const Rule& rule : _rules)
    {
        if (!holds(rule))
            continue;
        if (!overwrite && std::find(before.begin(), before.end(), rule.key) != before.end())
            continue;
        // Counts successful writes, not distinct keys: with 96 vertex shader constants,
        // "implementation = fixed" followed by a holding "implementation = programmable" adds 2
        // and the second value is written last.
        if (registry->setValue(section, rule.key.c_str(), rule.value.c_str()))
            ++set;
    }
    return set;
}

// Replaces both lists, or changes nothing when the source is not a driver database. The lists hold
// their strings by value, so deep and shallow copies come to the same.
void zeDriverDatabase::copyContents(const Core::zeObject* source)
{
    if (const zeDriverDatabase* database = dynamicCast(source))
    {
        _properties = database->_properties;
        _rules = database->_rules;
    }
}

// Compares stored text in stored order: "1" and "1.0" differ, and so do the same properties added
// in another order.
bool zeDriverDatabase::hasSameContents(const Core::zeObject* other) const
{
    const zeDriverDatabase* database = dynamicCast(other);
    return database != nullptr && database->_properties == _properties && database->_rules == _rules;
}

void zeDriverDatabase::userCopyDeep(const Core::zeObject* source)
{
    copyContents(source);
}

void zeDriverDatabase::userCopyShallow(const Core::zeObject* source)
{
    copyContents(source);
}

bool zeDriverDatabase::userIsAlikeDeep(const Core::zeObject* other) const
{
    return hasSameContents(other);
}

bool zeDriverDatabase::userIsAlikeShallow(const Core::zeObject* other) const
{
    return hasSameContents(other);
}

// Empties the database whichever way the flag is set, since neither list is a reflected field that
// the object system could reset.
void zeDriverDatabase::userResetFields(bool)
{
    _properties.clear();
    _rules.clear();
}

} // namespace Qel::Gfx
