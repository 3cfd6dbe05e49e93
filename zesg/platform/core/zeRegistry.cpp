/*
 * Keeps settings as an ordered list of sections, each an ordered list of text entries, and
 * converts values to and from types only when they are read or set. Loading parses line by line
 * into a separate list that replaces `_sections` only on success; saving turns the list back into
 * text. Lookups by name, fixed number or position all pass through indexOf, and changes pass
 * through sectionIndex and setEntry, which keep names and keys unique. The text checks in setValue
 * accept only what the parser would read back unchanged.
 */
#include <zesg/platform/core/zeRegistry.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <utility>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeRegistry)

namespace {

// Ties a section's fixed number to the name it has in files. Numbers must not be negative, because
// lookups use -1 for "not numbered".
struct NumberedSection
{
    std::int32_t number;
    const char* name;
};

// Files name numbered sections after what they configure, so that a person editing one sees
// which section is which.
constexpr NumberedSection kNumberedSections[] = {
    {zeRegistry::kCompileSection, "Compile"},
    {zeRegistry::kSceneGraphSection, "SceneGraph"},
};

// Null means that the number has no fixed name; indexOf then takes it for a position-based id.
const char* numberedSectionName(std::int32_t number)
{
    for (const NumberedSection& section : kNumberedSections)
        if (section.number == number)
            return section.name;
    return nullptr;
}

std::int32_t numberedSectionNumber(std::string_view name)
{
    for (const NumberedSection& section : kNumberedSections)
        if (name == section.name)
            return section.number;
    return -1;
}

constexpr std::string_view kBlanks = " \t\r";
// The length is given explicitly because the zero character would otherwise end the literal early.
constexpr std::string_view kLineBreaksAndZero("\r\n\0", 3);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    // For "  a b " the first kept character is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters
    // remain. Text of blanks alone has no first character and must return early, since substr
    // would throw on npos.
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// What the parser can give back unchanged: a value, and the stricter forms of keys, section
// names and list items.
bool isValueText(std::string_view text)
{
    // Outer blanks are refused because the parser trims them, and line breaks because they would
    // split the entry. An empty value passes.
    return trim(text).size() == text.size() && text.find_first_of(kLineBreaksAndZero) == std::string_view::npos;
}

bool isKeyText(std::string_view key)
{
    // An '=' would end the key early when read back, and a leading '[', '#' or ';' would turn the
    // entry into a header or a comment.
    return !key.empty() && isValueText(key) && key.find('=') == std::string_view::npos &&
           std::string_view("[#;").find(key.front()) == std::string_view::npos;
}

bool isSectionName(std::string_view name)
{
    // The parser ends a header at the first ']', so a name containing one could not be read back.
    return !name.empty() && isValueText(name) && name.find(']') == std::string_view::npos;
}

bool isListItem(std::string_view item)
{
    // Reading a list splits at commas and drops empty items, so neither would survive being
    // stored.
    return !item.empty() && isValueText(item) && item.find(',') == std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The casts are needed because tolower is undefined for negative char values other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Accepts the text only if all of it is one number in range: "12" is read, while "12px", "+12", an
// empty text and an overflowing number fail. `value` changes only on success.
template <class Number>
bool readNumber(std::string_view text, Number& value)
{
    Number number{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end)
        return false;
    value = number;
    return true;
}

bool readValue(const std::string& text, std::int32_t& value)
{
    return readNumber(text, value);
}

bool readValue(const std::string& text, float& value)
{
    return readNumber(text, value);
}

// Accepts the listed words in any letter case; any other text, such as "2", fails and leaves
// `value` alone.
bool readValue(const std::string& text, bool& value)
{
    static constexpr std::string_view kTrue[] = {"true", "yes", "on", "1"};
    static constexpr std::string_view kFalse[] = {"false", "no", "off", "0"};
    auto matches = [&text](std::string_view word) { return equalsIgnoringCase(text, word); };
    bool isTrue = std::any_of(std::begin(kTrue), std::end(kTrue), matches);
    if (!isTrue && std::none_of(std::begin(kFalse), std::end(kFalse), matches))
        return false;
    value = isTrue;
    return true;
}

bool readValue(const std::string& text, const char*& value)
{
    // The pointer refers to the stored text itself, so it is valid only until that entry is
    // changed or the sections are replaced.
    value = text.c_str();
    return true;
}

// Splits at commas, trims each item and skips empty ones: "a, ,b" gives "a" and "b". It cannot
// fail; an empty text gives an empty list.
bool readValue(const std::string& text, std::vector<std::string>& values)
{
    values.clear();
    std::string_view rest(text);
    while (true)
    {
        std::size_t comma = rest.find(',');
        std::string_view item = trim(rest.substr(0, comma));
        if (!item.empty())
            values.emplace_back(item);
        if (comma == std::string_view::npos)
            return true;
        rest.remove_prefix(comma + 1);
    }
}

// Uses the shortest form that reads back as the same number, which readNumber relies on. The
// buffer holds the longest result for the two number types used here.
template <class Number>
std::string formatNumber(Number value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof(text), value).ptr);
}

bool readFile(const char* path, std::string& text)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        text.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. After an error `text` may hold part of the file, so callers must not use it.
    bool complete = std::ferror(file) == 0;
    std::fclose(file);
    return complete;
}

// Writes beside the target first, so that a failed write never leaves a truncated file.
bool writeFile(const char* path, const std::string& text)
{
    std::string temporary = std::string(path) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may fail to reach the file until it is closed, so the result of fclose counts
    // too. It comes first in the condition so that the file is closed even after a failed write.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path) == 0)
        return true;
    // Reached when writing or renaming failed; the target has not been replaced, and the partial
    // copy is removed.
    std::remove(temporary.c_str());
    return false;
}

} // namespace

// ---- reading and writing files ------------------------------------------------------------------

zeResult zeRegistry::load(const char* path)
{
    std::string text;
    if (path == nullptr || !readFile(path, text))
        return kFailure;
    return loadFromText(text, path);
}

zeResult zeRegistry::loadFromText(std::string_view text, const char* sourceName)
{
    // Parsing into a local list leaves the present contents untouched when the text is refused. On
    // success they are replaced, not merged.
    std::vector<Section> sections;
    if (!parse(text, sourceName != nullptr ? sourceName : "settings text", sections))
        return kFailure;
    _sections = std::move(sections);
    return kSuccess;
}

zeResult zeRegistry::save(const char* path) const
{
    return path != nullptr && writeFile(path, toText()) ? kSuccess : kFailure;
}

// Stops at the first bad line and reports it with its number, counted from 1. `sections` may then
// be partly filled, so the caller has to discard it.
bool zeRegistry::parse(std::string_view text, const char* sourceName, std::vector<Section>& sections)
{
    // Left in place, the mark would stand before the '[' of the first header and make that line
    // unreadable.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // An index rather than a pointer, since adding sections can move them in memory. npos means
    // that no header has been read yet.
    std::size_t current = std::string_view::npos;
    for (std::int32_t lineNumber = 1; !text.empty(); ++lineNumber)
    {
        std::size_t end = std::min(text.find('\n'), text.size());
        const char* problem = parseLine(text.substr(0, end), sections, current);
        if (problem != nullptr)
        {
            zeReportWarning("%s:%d: %s", sourceName, lineNumber, problem);
            return false;
        }
        // The last line may lack a line break; the limit keeps the removal within the text. A '\r'
        // before the break is trimmed with the blanks.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
}

// Returns null when the line is accepted or skipped, otherwise the problem as a constant text for
// the warning. `current` carries the open section from one line to the next.
const char* zeRegistry::parseLine(std::string_view line, std::vector<Section>& sections, std::size_t& current)
{
    std::string_view content = trim(line);
    // Checked before comments are skipped, so a zero byte is refused even inside a comment.
    if (content.find('\0') != std::string_view::npos)
        return "a zero byte in the line";
    if (content.empty() || content.front() == '#' || content.front() == ';')
        return nullptr;
    if (content.front() == '[')
        return parseHeader(content, sections, current);
    // Only the first '=' separates: "a = b = c" gives key "a" and value "b = c". Comment signs
    // count only at the start of a line, so "a = 1 # x" keeps "1 # x" as its value.
    std::size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return "neither a section header, an entry nor a comment";
    std::string_view key = trim(content.substr(0, equals));
    if (key.empty())
        return "an entry without a key";
    if (current == std::string_view::npos)
        return "an entry before the first section header";
    setEntry(sections[current], key, trim(content.substr(equals + 1)));
    return nullptr;
}

const char* zeRegistry::parseHeader(std::string_view header, std::vector<Section>& sections, std::size_t& current)
{
    std::size_t close = header.find(']');
    if (close == std::string_view::npos)
        return "a section header without its closing ']'";
    if (close + 1 != header.size())
        return "text after a section header";
    // For "[ Compile ]" the bracket is at 10, so the 9 characters from 1 are taken and trimmed to
    // "Compile".
    std::string_view name = trim(header.substr(1, close - 1));
    if (name.empty())
        return "a section header without a name";
    // A repeated header reopens the earlier section, so its further entries join that one.
    current = sectionIndex(sections, name);
    return nullptr;
}

std::string zeRegistry::toText() const
{
    std::string text;
    for (const Section& section : _sections)
    {
        // A blank line separates sections but does not precede the first. Comments of a loaded
        // file are not kept, so they are missing from this text.
        text += (text.empty() ? "[" : "\n[") + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.key + (entry.value.empty() ? " =\n" : " = " + entry.value + "\n");
    }
    return text;
}

// ---- contents -----------------------------------------------------------------------------------

std::size_t zeRegistry::sectionIndex(std::vector<Section>& sections, std::string_view name)
{
    auto found = std::find_if(sections.begin(), sections.end(),
                              [name](const Section& section) { return section.name == name; });
    if (found != sections.end())
        return static_cast<std::size_t>(found - sections.begin());
    sections.push_back(Section{std::string(name), {}});
    return sections.size() - 1;
}

// Replacing a value keeps the entry's place; a new key goes to the end. When a file repeats a key,
// the last value therefore wins.
void zeRegistry::setEntry(Section& section, std::string_view key, std::string_view value)
{
    auto found = std::find_if(section.entries.begin(), section.entries.end(),
                              [key](const Entry& entry) { return entry.key == key; });
    if (found != section.entries.end())
        found->value = value;
    else
        section.entries.push_back(Entry{std::string(key), std::string(value)});
}

void zeRegistry::merge(const zeRegistry* other)
{
    if (other == nullptr || other == this)
        return;
    for (const Section& section : other->_sections)
    {
        // Done before the entries are looked at, so that sections without entries are carried over
        // as well.
        std::size_t index = sectionIndex(_sections, section.name);
        for (const Entry& entry : section.entries)
            setEntry(_sections[index], entry.key, entry.value);
    }
}

// Resolves a reference in three steps: a given name first, then the name of a fixed number, and
// otherwise an id counted from kFirstNamedSectionId. A fixed number whose section is absent gives
// -1 and is never taken for a position.
std::int32_t zeRegistry::indexOf(SectionRef section) const
{
    const char* name = section._name != nullptr ? section._name : numberedSectionName(section._id);
    if (name == nullptr)
    {
        std::int32_t index = section._id - kFirstNamedSectionId;
        return index >= 0 && index < getSectionCount() ? index : -1;
    }
    auto found = std::find_if(_sections.begin(), _sections.end(),
                              [name](const Section& candidate) { return candidate.name == name; });
    return found != _sections.end() ? static_cast<std::int32_t>(found - _sections.begin()) : -1;
}

const zeRegistry::Section* zeRegistry::find(SectionRef section) const
{
    std::int32_t index = indexOf(section);
    return index >= 0 ? &_sections[static_cast<std::size_t>(index)] : nullptr;
}

// Only a name or a fixed number can create a section; a position-based id that matches nothing
// gives null. The pointer holds until the section list next changes.
zeRegistry::Section* zeRegistry::findOrAdd(SectionRef section)
{
    std::int32_t index = indexOf(section);
    if (index >= 0)
        return &_sections[static_cast<std::size_t>(index)];
    const char* name = section._name != nullptr ? section._name : numberedSectionName(section._id);
    if (name == nullptr || !isSectionName(name))
        return nullptr;
    return &_sections[sectionIndex(_sections, name)];
}

// Returns an id that indexOf understands, not a plain position: a section at position 2 without a
// fixed number gives kFirstNamedSectionId + 2. Such an id depends on the order of sections and may
// mean another section after a load.
std::int32_t zeRegistry::findSection(const char* name) const
{
    if (name == nullptr)
        return -1;
    std::int32_t index = indexOf(name);
    if (index < 0)
        return -1;
    std::int32_t number = numberedSectionNumber(name);
    return number >= 0 ? number : kFirstNamedSectionId + index;
}

// Takes a plain position from 0, unlike the ids that findSection returns.
const char* zeRegistry::getSectionName(std::int32_t index) const
{
    return index >= 0 && index < getSectionCount() ? _sections[static_cast<std::size_t>(index)].name.c_str() : nullptr;
}

std::int32_t zeRegistry::getKeyCount(SectionRef section) const
{
    const Section* found = find(section);
    return found != nullptr ? static_cast<std::int32_t>(found->entries.size()) : 0;
}

const char* zeRegistry::getKeyName(SectionRef section, std::int32_t index) const
{
    const Section* found = find(section);
    if (found == nullptr || index < 0 || index >= static_cast<std::int32_t>(found->entries.size()))
        return nullptr;
    return found->entries[static_cast<std::size_t>(index)].key.c_str();
}

const std::string* zeRegistry::findValue(SectionRef section, const char* key) const
{
    const Section* found = find(section);
    if (found == nullptr || key == nullptr)
        return nullptr;
    for (const Entry& entry : found->entries)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

// ---- typed values -------------------------------------------------------------------------------

template <zeRegistryValueType T>
bool zeRegistry::getValue(SectionRef section, const char* key, T& value,
                          const std::type_identity_t<T>& defaultValue) const
{
    // A missing entry and one whose text does not fit the type both give the default and false.
    const std::string* text = findValue(section, key);
    if (text != nullptr && readValue(*text, value))
        return true;
    value = defaultValue;
    return false;
}

template <zeRegistryValueType T>
bool zeRegistry::getValue(SectionRef section, const char* key, T& value, const std::type_identity_t<T>& defaultValue,
                          bool storeDefault)
{
    bool found = std::as_const(*this).getValue(section, key, value, defaultValue);
    // The extra lookup separates a missing entry from an unreadable one: text that could not be
    // converted is kept, not overwritten. The result still says false after the default is stored,
    // and a failed store is not reported.
    if (!found && storeDefault && findValue(section, key) == nullptr)
        setValue(section, key, defaultValue);
    return found;
}

// The value types are listed in zeRegistryValueType; callers link against these.
#define ZE_REGISTRY_GET_VALUE(T)                                                                        \
    template bool zeRegistry::getValue<T>(SectionRef, const char*, T&, const std::type_identity_t<T>&) const; \
    template bool zeRegistry::getValue<T>(SectionRef, const char*, T&, const std::type_identity_t<T>&, bool);

// A further value type needs a readValue and a setValue overload besides its line here.
ZE_REGISTRY_GET_VALUE(std::int32_t)
ZE_REGISTRY_GET_VALUE(float)
ZE_REGISTRY_GET_VALUE(bool)
ZE_REGISTRY_GET_VALUE(const char*)
ZE_REGISTRY_GET_VALUE(std::vector<std::string>)

bool zeRegistry::setValue(SectionRef section, const char* key, const char* value)
{
    // Checked before the section is looked up, so a refused key or value does not leave a new
    // empty section behind.
    if (key == nullptr || value == nullptr || !isKeyText(key) || !isValueText(value))
        return false;
    Section* target = findOrAdd(section);
    if (target == nullptr)
        return false;
    setEntry(*target, key, value);
    return true;
}

bool zeRegistry::setValue(SectionRef section, const char* key, std::int32_t value)
{
    return setValue(section, key, formatNumber(value).c_str());
}

bool zeRegistry::setValue(SectionRef section, const char* key, float value)
{
    return setValue(section, key, formatNumber(value).c_str());
}

bool zeRegistry::setValue(SectionRef section, const char* key, bool value)
{
    return setValue(section, key, value ? "true" : "false");
}

bool zeRegistry::setValue(SectionRef section, const char* key, const std::vector<std::string>& values)
{
    // One unsuitable item refuses the whole list and leaves the old value in place.
    if (!std::all_of(values.begin(), values.end(), [](const std::string& item) { return isListItem(item); }))
        return false;
    std::string text;
    // The items "a" and "b" become "a, b". An empty list is stored as an empty value, which reads
    // back as an empty list.
    for (const std::string& item : values)
        text += (text.empty() ? "" : ", ") + item;
    return setValue(section, key, text.c_str());
}

// ---- object hooks: the contents are plain text, so shallow and deep copies are alike ------------

void zeRegistry::copyContents(const zeObject* source)
{
    const zeRegistry* registry = dynamicCast(source);
    // A source that is not a registry leaves the contents as they are.
    if (registry != nullptr)
        _sections = registry->_sections;
}

bool zeRegistry::hasSameContents(const zeObject* other) const
{
    const zeRegistry* registry = dynamicCast(other);
    // Compares position by position, so the order of the sections matters.
    return registry != nullptr && registry->_sections == _sections;
}

void zeRegistry::userCopyDeep(const zeObject* source)
{
    copyContents(source);
}

void zeRegistry::userCopyShallow(const zeObject* source)
{
    copyContents(source);
}

bool zeRegistry::userIsAlikeDeep(const zeObject* other) const
{
    return hasSameContents(other);
}

bool zeRegistry::userIsAlikeShallow(const zeObject* other) const
{
    return hasSameContents(other);
}

void zeRegistry::userResetFields(bool)
{
    _sections.clear();
}

} // namespace Qel::Core
