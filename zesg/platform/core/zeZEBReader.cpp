#include <zesg/platform/core/zeZEBReader.h>

#include <zesg/platform/core/zeEnumMetaField.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBFormat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace Qel::Core {

namespace {

constexpr int kMaxTypeDepth = 4;

/// A bounded view of the file that records the first failure and its byte offset.
class Cursor
{
public:
    Cursor(const std::uint8_t* data, std::size_t size, std::size_t base) : _data(data), _size(size), _base(base) {}

    bool failed() const { return _failed; }
    std::size_t remaining() const { return _size - _position; }
    std::size_t offset() const { return _base + _position; }
    const std::string& error() const { return _error; }
    std::size_t errorOffset() const { return _errorOffset; }

    bool fail(const std::string& what) { return failAt(offset(), what); }
    /// A failure of the value that starts at file offset `at`.
    bool failAt(std::size_t at, const std::string& what)
    {
        if (!_failed)
        {
            _failed = true;
            _error = what;
            _errorOffset = at;
        }
        return false;
    }
    /// Takes over the failure of a sub-cursor.
    bool failLike(const Cursor& other)
    {
        if (!_failed)
        {
            _failed = true;
            _error = other._error;
            _errorOffset = other._errorOffset;
        }
        return false;
    }

    const std::uint8_t* take(std::size_t count)
    {
        if (_failed || count > remaining())
        {
            fail("the file ends in the middle of a value");
            return nullptr;
        }
        const std::uint8_t* at = _data + _position;
        _position += count;
        return at;
    }
    bool u8(std::uint8_t& value)
    {
        const std::uint8_t* at = take(1);
        return at != nullptr && (value = *at, true);
    }
    bool u32(std::uint32_t& value)
    {
        const std::uint8_t* at = take(4);
        return at != nullptr && (std::memcpy(&value, at, 4), true);
    }
    /// A count of items of at least `minimumSize` bytes each, checked against what is left.
    bool count(std::uint32_t& value, std::size_t minimumSize, const char* what)
    {
        if (!u32(value))
            return false;
        if (minimumSize > 0 && value > remaining() / minimumSize)
            return fail(std::string("the ") + what + " count " + std::to_string(value) + " does not fit in the file");
        return true;
    }
    bool string(std::string_view& text, bool& isNull)
    {
        std::uint32_t length = 0;
        if (!u32(length))
            return false;
        isNull = length == zeZEB::kNullString;
        if (isNull)
            return true;
        const std::uint8_t* at = take(length);
        if (at == nullptr)
            return false;
        text = std::string_view(reinterpret_cast<const char*>(at), length);
        return true;
    }
    bool atEnd() const { return _position == _size; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _base;
    std::size_t _position = 0;
    bool _failed = false;
    std::string _error;
    std::size_t _errorOffset = 0;
};

/// The type of a stored field, as the file describes it.
struct StoredType
{
    zeFieldKind kind = kZEFieldValue;
    zeScalarType scalar = kZEScalarUInt8;
    std::uint32_t count = 0;
    int element = -1;  ///< index into the type pool, for blocks
};

struct StoredField
{
    std::string name;
    int type = -1;
    const zeMetaField* target = nullptr;  ///< the current field it fills, or null to skip it
};

struct StoredClass
{
    zeMetaObject* stored = nullptr;
    zeMetaObject* created = nullptr;
    std::vector<StoredField> fields;
    /// By field index of the created class: a field made with its owner that the file fills, so
    /// new instances leave it empty.
    std::vector<bool> filled;
};

class Decoder
{
public:
    Decoder(zeZEBLinker* linker, const std::uint8_t* data, std::size_t size)
        : _linker(linker), _data(data), _in(data, size, 0)
    {
    }
    ~Decoder()
    {
        if (_in.failed())
            breakReferences();
    }

    bool decode(zeZEBContents& contents)
    {
        // Everything the file says is checked before any object is made, so that a file cannot
        // make the reader build more than its bytes describe before it is refused.
        bool read = readHeader() && readClasses() && readObjects() && readExternals() && scanData() &&
                    readDirectory() && checkEnd() && checkGraph() && createObjects() && fillData() &&
                    resolveDirectory(contents) && checkListElements();
        if (!read)
        {
            contents = zeZEBContents();
            return false;
        }
        finish();
        return true;
    }

    const Cursor& cursor() const { return _in; }

private:
    bool readHeader()
    {
        const std::uint8_t* magic = _in.take(sizeof(zeZEB::kMagic));
        if (magic == nullptr || std::memcmp(magic, zeZEB::kMagic, sizeof(zeZEB::kMagic)) != 0)
            return _in.fail("not a scene file (wrong signature)");
        std::uint32_t version = 0;
        std::uint32_t flags = 0;
        if (!_in.u32(version) || !_in.u32(flags))
            return false;
        if (version != zeZEB::kVersion)
            return _in.fail("unsupported version " + std::to_string(version));
        return true;
    }

    bool readType(int depth, int& index)
    {
        std::uint8_t kind = 0;
        if (!_in.u8(kind))
            return false;
        StoredType type;
        if (kind > kZEFieldMemoryRef || kind == kZEFieldRawRef)
            return _in.fail("unknown field kind " + std::to_string(kind));
        type.kind = static_cast<zeFieldKind>(kind);
        if (type.kind == kZEFieldValue)
        {
            std::uint8_t scalar = 0;
            if (!_in.u8(scalar) || !_in.u32(type.count))
                return false;
            if (scalar > kZEScalarDouble)
                return _in.fail("unknown scalar type " + std::to_string(scalar));
            if (type.count == 0 || type.count > zeValueMetaField::kMaxValueSize)
                return _in.fail("bad value size " + std::to_string(type.count));
            type.scalar = static_cast<zeScalarType>(scalar);
        }
        else if (type.kind == kZEFieldMemoryRef)
        {
            if (depth >= kMaxTypeDepth)
                return _in.fail("field types nested too deeply");
            if (!readType(depth + 1, type.element))
                return false;
        }
        index = static_cast<int>(_types.size());
        _types.push_back(type);
        return true;
    }

    bool sameType(int stored, const zeMetaField* field) const
    {
        const StoredType& type = _types[static_cast<std::size_t>(stored)];
        if (field == nullptr || field->getKind() != type.kind)
            return false;
        if (type.kind == kZEFieldValue)
        {
            auto* value = static_cast<const zeValueMetaField*>(field);
            return value->getScalarType() == type.scalar && value->getScalarCount() == static_cast<std::int32_t>(type.count);
        }
        if (type.kind == kZEFieldMemoryRef)
            return sameType(type.element, static_cast<const zeMemoryRefMetaField*>(field)->getElementField());
        return true;
    }

    bool readClasses()
    {
        std::uint32_t count = 0;
        if (!_in.count(count, 8, "class"))
            return false;
        _classes.resize(count);
        for (StoredClass& storedClass : _classes)
            if (!readClass(storedClass))
                return false;
        return true;
    }

    bool readClass(StoredClass& storedClass)
    {
        std::string_view name;
        bool isNull = false;
        if (!_in.string(name, isNull))
            return false;
        std::string className(name);
        storedClass.stored = isNull ? nullptr : zeMetaObject::findType(className.c_str());
        if (storedClass.stored == nullptr)
            return _in.fail("unknown class \"" + className + "\"");
        storedClass.created = storedClass.stored->isAbstract() ? storedClass.stored->getConcreteClass() : storedClass.stored;
        if (storedClass.created == nullptr)
            return _in.fail("abstract class \"" + className + "\" names no concrete class");
        std::uint32_t fieldCount = 0;
        if (!_in.count(fieldCount, 5, "field"))
            return false;
        storedClass.fields.resize(fieldCount);
        std::vector<const zeMetaField*> filled;
        for (StoredField& field : storedClass.fields)
        {
            if (!_in.string(name, isNull) || !readType(0, field.type))
                return false;
            field.name.assign(name);
            const zeMetaField* current = storedClass.created->getMetaField(field.name.c_str());
            field.target = current != nullptr && current->isPersistent() && sameType(field.type, current) ? current : nullptr;
            if (field.target == nullptr)
                continue;
            // Every counted reference read must be one the object holds afterwards.
            if (std::find(filled.begin(), filled.end(), field.target) != filled.end())
                return _in.fail("the field " + field.name + " of " + className + " is stored twice");
            filled.push_back(field.target);
        }
        markConstructedFields(storedClass, filled);
        return true;
    }

    static void markConstructedFields(StoredClass& storedClass, const std::vector<const zeMetaField*>& filled)
    {
        storedClass.filled.assign(static_cast<std::size_t>(storedClass.created->getFieldCount()), false);
        for (const zeMetaField* field : filled)
            if (field->getKind() == kZEFieldObjectRef && static_cast<const zeObjectRefMetaField*>(field)->isConstruct())
                storedClass.filled[static_cast<std::size_t>(field->getIndex())] = true;
    }

    /// The class of every object; the objects themselves are made once the whole file is known
    /// to be good.
    bool readObjects()
    {
        std::uint32_t count = 0;
        // Each object also has at least its data length in the data section.
        if (!_in.count(count, 8, "object"))
            return false;
        _objectClass.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::uint32_t classIndex = 0;
            if (!_in.u32(classIndex))
                return false;
            if (classIndex >= _classes.size())
                return _in.fail("object " + std::to_string(i) + " names class " + std::to_string(classIndex) + " of " +
                                std::to_string(_classes.size()));
            _objectClass.push_back(classIndex);
        }
        return true;
    }

    bool createObjects()
    {
        _created.reserve(_objectClass.size());
        for (std::uint32_t classIndex : _objectClass)
        {
            StoredClass& storedClass = _classes[classIndex];
            zeSmartPointer<zeObject> object;
            object.adopt(storedClass.created->createInstanceToFill(nullptr, storedClass.filled));
            if (!object)
                return _in.fail(std::string("cannot create an instance of ") + storedClass.created->getName());
            _created.push_back(std::move(object));
        }
        return true;
    }

    bool readExternals()
    {
        std::uint32_t count = 0;
        if (!_in.count(count, 8, "external"))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::string_view info;
            std::string_view name;
            bool infoNull = false;
            bool nameNull = false;
            if (!_in.string(info, infoNull) || !_in.string(name, nameNull))
                return false;
            std::string infoText(info);
            std::string nameText(name);
            zeObject* object = _linker != nullptr && !infoNull && !nameNull
                                   ? _linker->resolveExternal(infoText.c_str(), nameText.c_str())
                                   : nullptr;
            if (object == nullptr)
                zeReportWarning("scene file: the external object \"%s\" of \"%s\" was not found; its references are null",
                                nameText.c_str(), infoText.c_str());
            _externals.emplace_back(object);
        }
        return true;
    }

    /// A reference number, checked against the objects and externals of the file.
    bool reference(Cursor& in, std::uint32_t& ref)
    {
        if (!in.u32(ref))
            return false;
        if (ref > _objectClass.size() + _externals.size())
            return in.fail("reference " + std::to_string(ref) + " is out of range");
        return true;
    }
    /// The object of a checked reference number (the objects must have been made).
    zeObject* objectOf(std::uint32_t ref) const
    {
        return ref == 0 ? nullptr : ref <= _created.size() ? _created[ref - 1].get() : _externals[ref - 1 - _created.size()].get();
    }
    /// The class of the object of a checked reference number, or null for null.
    const zeMetaObject* classOf(std::uint32_t ref) const
    {
        if (ref == 0)
            return nullptr;
        if (ref <= _objectClass.size())
            return _classes[_objectClass[ref - 1]].created;
        const zeObject* external = _externals[ref - 1 - _objectClass.size()].get();
        return external != nullptr ? external->getMeta() : nullptr;
    }

    /// Checks every object's data and records the counted references between objects, without
    /// making any object.
    bool scanData()
    {
        _dataStart = _in.offset();
        _edgeStart.reserve(_objectClass.size() + 1);
        for (std::size_t i = 0; i < _objectClass.size(); ++i)
        {
            _edgeStart.push_back(_edges.size());
            if (!readObjectData(_in, i, nullptr))
                return false;
        }
        _edgeStart.push_back(_edges.size());
        _dataEnd = _in.offset();
        return true;
    }

    /// Fills the objects from the data that scanData checked.
    bool fillData()
    {
        Cursor data(_data + _dataStart, _dataEnd - _dataStart, _dataStart);
        for (std::size_t i = 0; i < _created.size(); ++i)
            if (!readObjectData(data, i, _created[i].get()))
                return _in.failLike(data);
        return true;
    }

    /// Reads the data of object `index` from `data` into `object`, or checks it when `object` is
    /// null.
    bool readObjectData(Cursor& data, std::size_t index, zeObject* object)
    {
        std::uint32_t length = 0;
        if (!data.count(length, 1, "byte"))
            return false;
        std::size_t start = data.offset();
        Cursor in(data.take(length), length, start);
        if (readFields(in, object, _classes[_objectClass[index]]) && !in.atEnd())
            in.fail("object " + std::to_string(index) + " has " + std::to_string(in.remaining()) +
                    " bytes more than its fields");
        return !in.failed() || data.failLike(in);
    }

    bool readFields(Cursor& in, zeObject* object, const StoredClass& storedClass)
    {
        for (const StoredField& field : storedClass.fields)
        {
            void* slot = field.target != nullptr && object != nullptr ? const_cast<void*>(field.target->locate(object)) : nullptr;
            if (!readValue(in, field.type, field.target, slot, object))
                return in.fail(in.error() + " (field " + field.name + " of " + storedClass.stored->getName() + ")");
        }
        return true;
    }

    /// Reads one value of stored type `typeIndex` into `slot` of `field`: checks it for `field`
    /// when `slot` is null, skips it when `field` is null too.
    bool readValue(Cursor& in, int typeIndex, const zeMetaField* field, void* slot, zeObject* owner)
    {
        const StoredType type = _types[static_cast<std::size_t>(typeIndex)];
        switch (type.kind)
        {
        case kZEFieldValue:
            return readScalars(in, type, 1, slot);
        case kZEFieldEnum:
            return readEnum(in, static_cast<const zeEnumMetaField*>(field), slot);
        case kZEFieldString:
        {
            std::string_view text;
            bool isNull = false;
            if (!in.string(text, isNull))
                return false;
            if (slot != nullptr)
                *static_cast<zeStringRef*>(slot) = isNull ? zeStringRef() : zeStringRef(std::string(text).c_str());
            return true;
        }
        case kZEFieldObjectRef:
            return readReference(in, static_cast<const zeObjectRefMetaField*>(field), slot, owner);
        case kZEFieldMemoryRef:
            return readBlock(in, type, static_cast<const zeMemoryRefMetaField*>(field), slot, owner);
        case kZEFieldRawRef:
            break;
        }
        return in.fail("unreadable field kind");
    }

    /// Code indexes tables by enumeration values: one outside the enumeration is refused here,
    /// once for every class.
    bool readEnum(Cursor& in, const zeEnumMetaField* field, void* slot)
    {
        const std::size_t at = in.offset();
        std::uint32_t stored = 0;
        if (!in.u32(stored) || field == nullptr)
            return !in.failed();
        const auto value = static_cast<std::int32_t>(stored);
        if (!field->isValidValue(value))
            return in.failAt(at, "the value " + std::to_string(value) + " of " + field->getName() + " is not one of " +
                                     field->getMetaEnum()->getName());
        if (slot != nullptr)
            std::memcpy(slot, &value, 4);
        return true;
    }

    bool readScalars(Cursor& in, const StoredType& type, std::uint32_t values, void* slot)
    {
        std::size_t size = static_cast<std::size_t>(zeScalarSize(type.scalar)) * type.count * values;
        const std::uint8_t* at = in.take(size);
        if (at == nullptr)
            return false;
        if (type.scalar == kZEScalarBool)
            for (std::size_t k = 0; k < size; ++k)
                if (at[k] > 1)
                    return in.fail("a boolean holds " + std::to_string(at[k]));
        if (slot != nullptr && size > 0)
            std::memcpy(slot, at, size);
        return true;
    }

    bool readReference(Cursor& in, const zeObjectRefMetaField* field, void* slot, zeObject* owner)
    {
        std::uint32_t ref = 0;
        if (!reference(in, ref) || field == nullptr)
            return !in.failed();
        if (slot == nullptr)
            return checkReference(in, field, ref);
        zeObject* object = objectOf(ref);
        // An object made with its owner is there even when the file holds none: code relies on
        // it. The reader left it empty, expecting the file's.
        if (object == nullptr && field->isConstruct())
        {
            if (field->getSlot(slot) == nullptr)
                field->initializeValue(owner, slot);
            return true;
        }
        field->setSlot(slot, object);
        return true;
    }

    bool checkReference(Cursor& in, const zeObjectRefMetaField* field, std::uint32_t ref)
    {
        const zeMetaObject* referenced = classOf(ref);
        if (referenced != nullptr && !field->acceptsClass(referenced))
            return in.fail(std::string("an object of class ") + referenced->getName() + " where " +
                           field->getReferencedClass()->getName() + " is expected");
        // An object made with its owner belongs to that owner alone.
        if (ref != 0 && field->isConstruct() && !takeOwnership(ref))
            return in.fail("an object that belongs to one owner is held by a second one");
        if (field->isReferenceCounted())
            addEdge(ref);
        return true;
    }

    /// Records that the object being read holds the object of reference `ref` with a count
    /// (nothing for null and for objects of other files).
    void addEdge(std::uint32_t ref)
    {
        if (ref >= 1 && ref <= _objectClass.size())
            _edges.push_back(ref - 1);
    }

    std::size_t minimumSize(int typeIndex) const
    {
        const StoredType& type = _types[static_cast<std::size_t>(typeIndex)];
        return type.kind == kZEFieldValue ? static_cast<std::size_t>(zeScalarSize(type.scalar)) * type.count : 4;
    }

    bool readBlock(Cursor& in, const StoredType& type, const zeMemoryRefMetaField* field, void* slot, zeObject* owner)
    {
        std::uint32_t count = 0;
        if (!in.count(count, minimumSize(type.element), "element"))
            return false;
        if (slot != nullptr && !field->resizeSlot(slot, static_cast<std::int32_t>(count), owner->getMemoryPool()))
            return in.fail("out of memory for " + std::to_string(count) + " elements");
        const StoredType& element = _types[static_cast<std::size_t>(type.element)];
        if (element.kind == kZEFieldValue)
            return readScalars(in, element, count, slot != nullptr && count > 0 ? field->elementOf(slot, 0) : nullptr);
        const zeMetaField* elementField = field != nullptr ? field->getElementField() : nullptr;
        for (std::uint32_t k = 0; k < count; ++k)
        {
            void* elementSlot = slot != nullptr ? field->elementOf(slot, static_cast<std::int32_t>(k)) : nullptr;
            if (!readValue(in, type.element, elementField, elementSlot, owner))
                return false;
        }
        return true;
    }

    bool readDirectory()
    {
        std::uint32_t infoCount = 0;
        if (!_in.count(infoCount, 4, "information object"))
            return false;
        for (std::uint32_t i = 0; i < infoCount; ++i)
        {
            std::uint32_t ref = 0;
            if (!reference(_in, ref))
                return false;
            _roots.push_back(ref);
        }
        _infoCount = infoCount;
        std::uint32_t entryCount = 0;
        if (!_in.count(entryCount, 8, "entry"))
            return false;
        for (std::uint32_t i = 0; i < entryCount; ++i)
        {
            std::string_view name;
            bool isNull = false;
            std::uint32_t ref = 0;
            if (!_in.string(name, isNull) || !reference(_in, ref))
                return false;
            _entryNames.push_back(isNull ? zeStringRef() : zeStringRef(std::string(name).c_str()));
            _roots.push_back(ref);
        }
        return true;
    }

    bool resolveDirectory(zeZEBContents& contents)
    {
        for (std::size_t i = 0; i < _roots.size(); ++i)
        {
            if (i < _infoCount)
                contents.infos.emplace_back(objectOf(_roots[i]));
            else
                contents.entries.push_back({_entryNames[i - _infoCount], objectOf(_roots[i])});
        }
        return true;
    }

    bool checkEnd()
    {
        return _in.atEnd() || _in.fail(std::to_string(_in.remaining()) + " bytes follow the directory");
    }

    /// Records that the object of reference `ref` (not null) belongs to an owner; false when it
    /// belonged to one already.
    bool takeOwnership(std::uint32_t ref)
    {
        if (_owned.empty())
            _owned.resize(_objectClass.size() + _externals.size() + 1, false);
        if (_owned[ref])
            return false;
        _owned[ref] = true;
        return true;
    }

    /// Every object must hang from the directory through counted references, without a cycle: a
    /// cycle would never be released, and an object held only without a count would die at once.
    /// The references are those recorded while the fields were read.
    bool checkGraph();
    /// Typed lists hold only objects of their element class.
    bool checkListElements();
    void finish();
    void breakReferences();

    zeZEBLinker* _linker;
    const std::uint8_t* _data;
    Cursor _in;
    // The data section, read twice: checked first, then read into the objects.
    std::size_t _dataStart = 0;
    std::size_t _dataEnd = 0;
    std::vector<StoredType> _types;
    std::vector<StoredClass> _classes;
    // By object: its class, from the start; the object itself, once the file is known good
    // (checks before that count objects by _objectClass).
    std::vector<std::uint32_t> _objectClass;
    std::vector<zeSmartPointer<zeObject>> _created;
    std::vector<zeSmartPointer<zeObject>> _externals;
    // The counted references between the file's objects: object i holds the objects
    // _edges[_edgeStart[i]] to _edges[_edgeStart[i + 1] - 1], by index.
    std::vector<std::uint32_t> _edges;
    std::vector<std::size_t> _edgeStart;
    // The reference numbers of the directory's information objects, then of its entries.
    std::vector<std::uint32_t> _roots;
    std::size_t _infoCount = 0;
    std::vector<zeStringRef> _entryNames;
    // By reference number: the object is held by a field that owns it.
    std::vector<bool> _owned;
};


bool Decoder::checkGraph()
{
    enum : std::uint8_t { kUnseen, kOpen, kDone };
    std::vector<std::uint8_t> state(_objectClass.size(), kUnseen);
    // Each stack entry is an object index; a negative entry closes the object ~entry.
    std::vector<std::int64_t> stack;
    auto push = [&](std::uint32_t index) {
        if (state[index] != kDone)
            stack.push_back(index);
    };
    for (std::uint32_t ref : _roots)
        if (ref >= 1 && ref <= _objectClass.size())
            push(ref - 1);
    while (!stack.empty())
    {
        std::int64_t entry = stack.back();
        stack.pop_back();
        if (entry < 0)
        {
            state[static_cast<std::size_t>(~entry)] = kDone;
            continue;
        }
        std::uint8_t& mark = state[static_cast<std::size_t>(entry)];
        if (mark == kDone)
            continue;
        mark = kOpen;
        stack.push_back(~entry);
        const auto object = static_cast<std::size_t>(entry);
        for (std::size_t k = _edgeStart[object]; k < _edgeStart[object + 1]; ++k)
        {
            if (state[_edges[k]] == kOpen)
                return _in.fail("object " + std::to_string(entry) + " is part of a cycle of counted references");
            push(_edges[k]);
        }
    }
    for (std::size_t i = 0; i < state.size(); ++i)
        if (state[i] != kDone)
            return _in.fail("object " + std::to_string(i) + " is not reachable from the directory");
    return true;
}

bool Decoder::checkListElements()
{
    for (std::size_t i = 0; i < _created.size(); ++i)
    {
        zeObject* object = _created[i].get();
        if (!zeListAcceptsItsElements(object))
            return _in.fail("list " + std::to_string(i) + " (" + object->getMeta()->getName() +
                            ") holds an object of another class than its elements'");
    }
    return true;
}

void Decoder::finish()
{
    for (std::size_t i = 0; i < _created.size(); ++i)
    {
        const StoredClass& storedClass = _classes[_objectClass[i]];
        if (storedClass.created != storedClass.stored)
            _created[i]->makeConcrete(storedClass.stored);
    }
    for (const zeSmartPointer<zeObject>& object : _created)
        object->postFileRead();
}

void Decoder::breakReferences()
{
    for (const zeSmartPointer<zeObject>& object : _created)
    {
        const zeMetaObject* meta = object->getMeta();
        for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
        {
            const zeMetaField* field = meta->getIndexedMetaField(i);
            field->clearValue(field->locate(object.get()));
        }
    }
}

} // namespace

zeResult zeZEBReader::readFromMemory(const std::uint8_t* data, std::size_t size, const char* sourceName,
                                     zeZEBContents& contents)
{
    contents = zeZEBContents();
    Decoder decoder(_linker, data, size);
    if (decoder.decode(contents))
    {
        _error.clear();
        return kSuccess;
    }
    _error = std::string(sourceName) + ": byte " + std::to_string(decoder.cursor().errorOffset()) + ": " +
             decoder.cursor().error();
    zeReportWarning("%s", _error.c_str());
    return kFailure;
}

namespace {

// The whole file in one read when its size is known; a pipe, which has none, is read as a stream.
bool readWholeFile(std::ifstream& file, std::vector<std::uint8_t>& bytes)
{
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0)
    {
        file.clear();
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return !file.bad();
    }
    file.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    return !file.read(reinterpret_cast<char*>(bytes.data()), size).fail();
}

} // namespace

zeResult zeZEBReader::readFile(const char* path, zeZEBContents& contents)
{
    contents = zeZEBContents();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        _error = std::string(path) + ": cannot open the file";
        zeReportWarning("%s", _error.c_str());
        return kFailure;
    }
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(file, bytes))
    {
        _error = std::string(path) + ": cannot read the file";
        zeReportWarning("%s", _error.c_str());
        return kFailure;
    }
    return readFromMemory(bytes.data(), bytes.size(), path, contents);
}

} // namespace Qel::Core
