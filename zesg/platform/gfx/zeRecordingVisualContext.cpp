/*
 * Stands in for a drawing context by noting the attributes applied to it and turning them into
 * text through their reflected fields. applyAttribute is the junction: an attribute goes into the
 * render list being recorded if there is one, otherwise into the record if recording is on.
 * Playing a list sends its attributes back through the same method, with _playingHandle telling
 * which list they came from. The text is built only on request, from the entry down to its object,
 * fields and scalars. The render lists themselves live in zeRenderListStore, to which the list
 * methods delegate.
 */
#include <zesg/platform/gfx/zeRecordingVisualContext.h>

#include <zesg/platform/core/zeEnumMetaField.h>
#include <zesg/platform/core/zeMemoryRefMetaField.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeObjectRefMetaField.h>
#include <zesg/platform/core/zeOutput.h>
#include <zesg/platform/core/zeStringRef.h>
#include <zesg/platform/core/zeValueMetaField.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeRecordingVisualContext)

namespace {

// Copies a value out of a field's bytes, which avoids any demand on their alignment or declared
// type; T has to be trivially copyable.
template <class T>
T load(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void appendScalar(std::string& out, Core::zeScalarType type, const std::uint8_t* bytes)
{
    // Room for the longest case, the 20 characters of -9223372036854775808 and the terminator.
    char text[32];
    switch (type)
    {
    case Core::kZEScalarBool: out += bytes[0] != 0 ? "true" : "false"; return;
    case Core::kZEScalarUInt8: std::snprintf(text, sizeof(text), "%u", unsigned{bytes[0]}); break;
    case Core::kZEScalarUInt16: std::snprintf(text, sizeof(text), "%u", unsigned{load<std::uint16_t>(bytes)}); break;
    case Core::kZEScalarInt32: std::snprintf(text, sizeof(text), "%" PRId32, load<std::int32_t>(bytes)); break;
    case Core::kZEScalarUInt32: std::snprintf(text, sizeof(text), "%" PRIu32, load<std::uint32_t>(bytes)); break;
    case Core::kZEScalarInt64: std::snprintf(text, sizeof(text), "%" PRId64, load<std::int64_t>(bytes)); break;
    case Core::kZEScalarUInt64: std::snprintf(text, sizeof(text), "%" PRIu64, load<std::uint64_t>(bytes)); break;
    // %g keeps six significant digits, so 1234567 appears as 1.23457e+06 and nearby values may
    // print alike.
    case Core::kZEScalarFloat: std::snprintf(text, sizeof(text), "%g", double{load<float>(bytes)}); break;
    case Core::kZEScalarDouble: std::snprintf(text, sizeof(text), "%g", load<double>(bytes)); break;
    }
    out += text;
}

void appendValue(std::string& out, const Core::zeValueMetaField& field, const std::uint8_t* slot)
{
    const std::int32_t count = field.getScalarCount();
    const std::int32_t size = Core::zeScalarSize(field.getScalarType());
    if (count != 1)
        out += '(';
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            out += ", ";
        appendScalar(out, field.getScalarType(), slot + i * size);
    }
    if (count != 1)
        out += ')';
}

// Falls back to the number when the field has no enumeration description or the value has no name
// in it, so an unexpected value still shows up in the text.
void appendEnum(std::string& out, const Core::zeEnumMetaField& field, const std::uint8_t* slot)
{
    const auto value = load<std::int32_t>(slot);
    const Core::zeMetaEnum* names = field.getMetaEnum();
    const char* name = names != nullptr ? names->findValueName(value) : nullptr;
    out += name != nullptr ? name : std::to_string(value);
}

void appendString(std::string& out, const Core::zeStringRef& text)
{
    // A null string prints as a bare null and an empty one as a pair of quotes, so the two can be
    // told apart.
    out += text.isNull() ? std::string("null") : '"' + std::string(text.c_str()) + '"';
}

void appendField(std::string& out, const Core::zeMetaField& field, const Core::zeObject* object)
{
    const void* slot = field.locate(object);
    const auto* bytes = static_cast<const std::uint8_t*>(slot);
    switch (field.getKind())
    {
    case Core::kZEFieldValue: appendValue(out, static_cast<const Core::zeValueMetaField&>(field), bytes); break;
    case Core::kZEFieldEnum: appendEnum(out, static_cast<const Core::zeEnumMetaField&>(field), bytes); break;
    case Core::kZEFieldString: appendString(out, *static_cast<const Core::zeStringRef*>(slot)); break;
    case Core::kZEFieldObjectRef:
    {
        // Only the class name of the target is written. Not descending into it keeps each entry
        // short and means that objects referring to each other cannot cause endless recursion.
        const Core::zeObject* target = static_cast<const Core::zeObjectRefMetaField&>(field).getSlot(slot);
        out += target != nullptr ? target->getMeta()->getName() : "null";
        break;
    }
    case Core::kZEFieldMemoryRef:
        out += '[' + std::to_string(static_cast<const Core::zeMemoryRefMetaField&>(field).countOf(slot)) + ']';
        break;
    case Core::kZEFieldRawRef: break;
    }
}

void appendObject(std::string& out, const Core::zeObject& object)
{
    const Core::zeMetaObject* meta = object.getMeta();
    out += meta->getName();
    for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
    {
        const Core::zeMetaField* field = meta->getIndexedMetaField(i);
        // Raw references are skipped before the name is written; appendField has no text for them
        // and would leave a dangling "name=".
        if (field->getKind() == Core::kZEFieldRawRef)
            continue;
        out += ' ';
        out += field->getName();
        out += '=';
        appendField(out, *field, &object);
    }
}

} // namespace

// Supplies the initial value of _unitCounts by asking for the generic count of each kind, using
// the kind's number as array index.
std::array<std::int32_t, kZECapabilityKindCount> zeRecordingVisualContext::defaultUnitCounts()
{
    std::array<std::int32_t, kZECapabilityKindCount> counts{};
    for (std::int32_t kind = 0; kind < kZECapabilityKindCount; ++kind)
        counts[static_cast<std::size_t>(kind)] =
            zeGenericCapabilityManager::getGenericUnitCount(static_cast<ZE_GFX_CAPABILITY>(kind));
    return counts;
}

void zeRecordingVisualContext::applyAttribute(zeVisualAttribute* attribute)
{
    // Counted before the branches, so an attribute that goes into a render list counts too, and
    // counts again whenever that list is played.
    ++_appliedCount;
    // The open render list takes precedence, and it records even when setRecording(false) has
    // switched the record off. The attribute enters the record only once the list is called.
    if (_lists.isRecording())
        _lists.record(attribute);
    else if (_recording)
        _record.push_back(Entry{attribute, _playingHandle});
}

std::int32_t zeRecordingVisualContext::createRenderList()
{
    return _lists.create();
}

bool zeRecordingVisualContext::beginRenderList(std::int32_t handle)
{
    return _lists.begin(handle);
}

bool zeRecordingVisualContext::endRenderList()
{
    return _lists.end();
}

// What a list applies is marked in the record with its handle (the innermost one when lists
// call lists).
void zeRecordingVisualContext::callRenderList(std::int32_t handle)
{
    // Saving and restoring the handle makes nested calls work: if list 2 calls list 5, entries are
    // marked 2, then 5, then 2 again, and -1 once the outermost call returns. Calling a list while
    // another is being recorded copies its attributes into the open one, as applyAttribute sends
    // them there.
    const std::int32_t outer = _playingHandle;
    _playingHandle = handle;
    _lists.play(handle, *this);
    _playingHandle = outer;
}

void zeRecordingVisualContext::deleteRenderList(std::int32_t handle)
{
    _lists.remove(handle);
}

std::int32_t zeRecordingVisualContext::getUnitCount(ZE_GFX_CAPABILITY kind) const
{
    // The range check keeps an unknown kind from indexing past the array; it has 0 units.
    return kind >= 0 && kind < kZECapabilityKindCount ? _unitCounts[static_cast<std::size_t>(kind)] : 0;
}

void zeRecordingVisualContext::setUnitCount(ZE_GFX_CAPABILITY kind, std::int32_t count)
{
    // An unknown kind is ignored and a negative count becomes 0.
    if (kind >= 0 && kind < kZECapabilityKindCount)
        _unitCounts[static_cast<std::size_t>(kind)] = std::max(count, 0);
}

void zeRecordingVisualContext::setSize(std::int32_t width, std::int32_t height)
{
    _width = std::max(width, 0);
    _height = std::max(height, 0);
}

void zeRecordingVisualContext::setRenderListLimit(std::int32_t limit)
{
    _lists.setLimit(limit);
}

zeVisualAttribute* zeRecordingVisualContext::getRecordedAttribute(std::int32_t index) const
{
    // The pointer is borrowed: the record's reference keeps the attribute alive until clearRecord,
    // so a caller that needs it longer has to take its own.
    return index >= 0 && index < getRecordCount() ? _record[static_cast<std::size_t>(index)].attribute.get() : nullptr;
}

std::int32_t zeRecordingVisualContext::getRecordedRenderList(std::int32_t index) const
{
    return index >= 0 && index < getRecordCount() ? _record[static_cast<std::size_t>(index)].renderList : -1;
}

void zeRecordingVisualContext::clearRecord()
{
    // Releases the references on the attributes; the render lists and what they recorded stay.
    _record.clear();
    _appliedCount = 0;
}

std::int32_t zeRecordingVisualContext::getRenderListSize(std::int32_t handle) const
{
    return _lists.getSize(handle);
}

zeVisualAttribute* zeRecordingVisualContext::getRenderListAttribute(std::int32_t handle, std::int32_t index) const
{
    return _lists.getAttribute(handle, index);
}

std::string zeRecordingVisualContext::getRecordText() const
{
    std::string text;
    for (const Entry& entry : _record)
    {
        // 0 is a genuine handle, that of the first list created, hence >= rather than >.
        if (entry.renderList >= 0)
            text += "[list " + std::to_string(entry.renderList) + "] ";
        appendObject(text, *entry.attribute);
        text += '\n';
    }
    return text;
}

void zeRecordingVisualContext::printRecord() const
{
    // The text goes through "%s" because it may contain percent signs from string fields, which
    // must not be read as format directives.
    Core::zeOutput::toStandardOut("%s", getRecordText().c_str());
    Core::zeOutput::flushStandardOut();
}

} // namespace Qel::Gfx
