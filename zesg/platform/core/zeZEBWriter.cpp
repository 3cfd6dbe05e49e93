/*
 * Turns a graph of counted objects into the bytes of a scene file and puts those bytes on disk.
 * Encoding has two phases: a walk first numbers the objects, externals and classes, then the
 * sections are appended in a fixed order using those numbers. The walk has to finish first,
 * because counts precede their items and an external's number depends on how many objects there
 * are. Everything is encoded in memory, so a graph that is refused never touches the target file.
 * The disk step writes and flushes a temporary file, then renames it over the target.
 */
#include <zesg/platform/core/zeZEBWriter.h>

#include <zesg/platform/core/zeEnumMetaField.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeReferenceWalk.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBFormat.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qel::Core {

// Numbers are copied byte for byte with no swapping, so a 32-bit 1 goes out as 01 00 00 00. A
// big-endian build would produce a different layout and is stopped here.
static_assert(std::endian::native == std::endian::little, "ZEB values are written as they lie in memory");

namespace {

// Appends to a vector owned by the caller, which must outlive the sink. Positions are offsets from
// the start of that vector, so it has to be empty at the start for them to be file offsets.
class ByteSink
{
public:
    explicit ByteSink(std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}

    void bytes(const void* data, std::size_t size)
    {
        const auto* first = static_cast<const std::uint8_t*>(data);
        _bytes.insert(_bytes.end(), first, first + size);
    }
    void u8(std::uint8_t value) { _bytes.push_back(value); }
    void u32(std::uint32_t value) { bytes(&value, sizeof(value)); }
    // Stores a 32-bit length and then the characters without a terminator: "abc" takes 4 + 3
    // bytes. Null is stored as a marker in place of the length, which keeps it distinct from an
    // empty string, stored as length 0.
    void string(const char* text)
    {
        if (text == nullptr)
            return u32(zeZEB::kNullString);
        std::size_t length = std::strlen(text);
        u32(static_cast<std::uint32_t>(length));
        bytes(text, length);
    }
    std::size_t size() const { return _bytes.size(); }
    // Overwrites four bytes already written; `at` must come from size() taken just before a
    // placeholder u32 was appended.
    void patchU32(std::size_t at, std::uint32_t value) { std::memcpy(_bytes.data() + at, &value, sizeof(value)); }

private:
    std::vector<std::uint8_t>& _bytes;
};

struct External
{
    zeStringRef info;
    zeStringRef name;
};


// Holds the tables of one encoding. They are filled by discover() and never reset, so an Encoder
// serves for a single encode() call.
class Encoder
{
public:
    Encoder(zeZEBLinker* linker, std::vector<std::uint8_t>& bytes) : _linker(linker), _out(bytes) {}

    /// False (with the reason in error()) when the graph breaks a rule the reader enforces; the
    /// bytes are then incomplete.
    bool encode(const zeZEBContents& contents)
    {
        // Infos go before entries, and this order decides the object numbers, since discover()
        // numbers objects as it first meets them.
        std::vector<const zeObject*> roots;
        for (const zeSmartPointer<zeObject>& info : contents.infos)
            roots.push_back(info.get());
        for (const zeZEBEntry& entry : contents.entries)
            roots.push_back(entry.object.get());
        if (!discover(roots))
            return false;
        writeHeader();
        writeClasses();
        writeObjects();
        writeExternals();
        if (!writeData())
            return false;
        writeDirectory(contents);
        return true;
    }

    const std::string& error() const { return _error; }

private:
    // Always returns false so that a check can end with `return fail(...)`. The object must not be
    // null. A class Foo with the name bar gives: the Foo "bar" holds itself through counted
    // references (a cycle).
    bool fail(const zeObject* object, const std::string& what)
    {
        const auto* named = zeNamedObject::dynamicCast(object);
        _error = std::string("the ") + object->getMeta()->getName() +
                 (named != nullptr && named->getName() != nullptr ? std::string(" \"") + named->getName() + "\"" : "") +
                 " " + what;
        return false;
    }

    // Depth-first, pre-order, children in field order; an explicit stack keeps deep graphs off the
    // call stack. A negative stack entry closes the object of index ~entry: an object met again
    // while it is open is part of a cycle, which the file cannot hold.
    bool discover(const std::vector<const zeObject*>& roots)
    {
        std::vector<std::pair<const zeObject*, std::int64_t>> stack;
        // Pushed in reverse so that the first root is popped, and numbered, first.
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            stack.emplace_back(*root, 0);
        // Indexed like _objects; true while the walk is still below that object.
        std::vector<bool> open;
        std::vector<const zeObject*> children;
        while (!stack.empty())
        {
            // The pair is copied out, so it stays valid after pop_back.
            auto [object, closing] = stack.back();
            stack.pop_back();
            if (closing < 0)
            {
                open[static_cast<std::size_t>(~closing)] = false;
                continue;
            }
            if (object == nullptr || _externalIndex.count(object) != 0)
                continue;
            // Met before and already closed means shared, not cyclic. When A holds B and C, and
            // both hold D, D is stored once and skipped the second time.
            if (auto found = _objectIndex.find(object); found != _objectIndex.end())
            {
                if (open[found->second])
                    return fail(object, "holds itself through counted references (a cycle)");
                continue;
            }
            // Asked only for objects in neither table, so the linker is consulted once per object.
            // An external is not walked further: its hooks are not called and its children are not
            // stored on its account.
            if (addExternal(object))
                continue;
            const auto index = static_cast<std::uint32_t>(_objects.size());
            _objectIndex[object] = index;
            _objects.push_back(object);
            open.push_back(true);
            // Pushed before the children so that it pops after the whole subtree. The complement
            // keeps index 0 apart from an ordinary entry: ~0 is -1, and ~(-1) gives 0 back.
            stack.emplace_back(nullptr, ~static_cast<std::int64_t>(index));
            // Both hooks run before the references are collected and before any value is written,
            // so whatever they change in the object's fields is what gets stored.
            const_cast<zeObject*>(object)->preWrite();
            const_cast<zeObject*>(object)->preFileWrite();
            addClass(object->getMeta());
            children.clear();
            zeForEachCountedReference(object, true, [&](const zeObject* child) { children.push_back(child); });
            for (auto child = children.rbegin(); child != children.rend(); ++child)
            {
                // Catches the back edge before it is pushed: with A holding B and B holding A,
                // expanding B finds A still open, and the error names A.
                if (auto found = _objectIndex.find(*child); found != _objectIndex.end() && open[found->second])
                    return fail(*child, "holds itself through counted references (a cycle)");
                stack.emplace_back(*child, 0);
            }
        }
        return true;
    }

    bool addExternal(const zeObject* object)
    {
        External external;
        if (_linker == nullptr || !_linker->findExternal(object, external.info, external.name))
            return false;
        _externalIndex[object] = static_cast<std::uint32_t>(_externals.size());
        _externals.push_back(external);
        return true;
    }

    // Classes are numbered in the order their first object is met. The persistent fields are
    // picked once here, and both the class table and the object data go through this same list.
    // The data carries no field names, so the two must agree in content and order.
    void addClass(const zeMetaObject* meta)
    {
        if (_classIndex.count(meta) != 0)
            return;
        _classIndex[meta] = static_cast<std::uint32_t>(_classes.size());
        _classes.push_back(meta);
        std::vector<const zeMetaField*> fields;
        for (std::int32_t i = 0; i < meta->getFieldCount(); ++i)
            if (meta->getIndexedMetaField(i)->isPersistent())
                fields.push_back(meta->getIndexedMetaField(i));
        _classFields.push_back(std::move(fields));
    }

    void writeHeader()
    {
        _out.bytes(zeZEB::kMagic, sizeof(zeZEB::kMagic));
        _out.u32(zeZEB::kVersion);
        _out.u32(0);
    }

    // A block writes its own kind followed by its element's type, so a block of values gives two
    // kind bytes, then the scalar type and the scalar count. Kinds other than these two are stored
    // as the kind byte alone.
    void writeType(const zeMetaField* field)
    {
        _out.u8(static_cast<std::uint8_t>(field->getKind()));
        if (field->getKind() == kZEFieldValue)
        {
            auto* value = static_cast<const zeValueMetaField*>(field);
            _out.u8(static_cast<std::uint8_t>(value->getScalarType()));
            _out.u32(static_cast<std::uint32_t>(value->getScalarCount()));
        }
        else if (field->getKind() == kZEFieldMemoryRef)
        {
            writeType(static_cast<const zeMemoryRefMetaField*>(field)->getElementField());
        }
    }

    void writeClasses()
    {
        _out.u32(static_cast<std::uint32_t>(_classes.size()));
        for (std::size_t c = 0; c < _classes.size(); ++c)
        {
            _out.string(_classes[c]->getName());
            _out.u32(static_cast<std::uint32_t>(_classFields[c].size()));
            for (const zeMetaField* field : _classFields[c])
            {
                _out.string(field->getName());
                writeType(field);
            }
        }
    }

    // Stores one class index per object, in number order; the field values follow later in
    // writeData().
    void writeObjects()
    {
        _out.u32(static_cast<std::uint32_t>(_objects.size()));
        for (const zeObject* object : _objects)
            _out.u32(_classIndex[object->getMeta()]);
    }

    void writeExternals()
    {
        _out.u32(static_cast<std::uint32_t>(_externals.size()));
        for (const External& external : _externals)
        {
            _out.string(external.info.c_str());
            _out.string(external.name.c_str());
        }
    }

    // Gives the number under which an object is referred to: 0 for null, then the objects, then
    // the externals. With 3 objects and 2 externals, objects get 1 to 3 and externals 4 and 5.
    // Valid only once discover() is done, as later objects would shift the externals.
    std::uint32_t reference(const zeObject* object) const
    {
        if (object == nullptr)
            return 0;
        if (auto found = _objectIndex.find(object); found != _objectIndex.end())
            return found->second + 1;
        if (auto found = _externalIndex.find(object); found != _externalIndex.end())
            return static_cast<std::uint32_t>(_objects.size()) + found->second + 1;
        // Not stored in this file (only held without a count): the reader gets null.
        return 0;
    }

    /// Writes the value of `field` of `owner` at `slot`; false when the reader would refuse it.
    bool writeValue(const zeObject* owner, const zeMetaField* field, const void* slot)
    {
        switch (field->getKind())
        {
        case kZEFieldValue:
            _out.bytes(slot, static_cast<std::size_t>(static_cast<const zeValueMetaField*>(field)->getValueSize()));
            return true;
        case kZEFieldEnum:
            return writeEnum(owner, static_cast<const zeEnumMetaField*>(field), slot);
        case kZEFieldString:
            _out.string(static_cast<const zeStringRef*>(slot)->c_str());
            return true;
        case kZEFieldObjectRef:
            return writeReference(owner, static_cast<const zeObjectRefMetaField*>(field), slot);
        case kZEFieldMemoryRef:
            return writeBlock(owner, static_cast<const zeMemoryRefMetaField*>(field), slot);
        // Adds no bytes to the object's data.
        case kZEFieldRawRef:
            return true;
        }
        return true;
    }

    bool writeEnum(const zeObject* owner, const zeEnumMetaField* field, const void* slot)
    {
        std::int32_t value = 0;
        // Copied rather than read through a cast pointer, as the slot may have an enumeration
        // type. The value is checked before it is written.
        std::memcpy(&value, slot, sizeof(value));
        if (!field->isValidValue(value))
            return fail(owner, std::string("holds ") + std::to_string(value) + " in " + field->getName() +
                                   ", which is not one of " + field->getMetaEnum()->getName());
        _out.bytes(&value, sizeof(value));
        return true;
    }

    bool writeReference(const zeObject* owner, const zeObjectRefMetaField* field, const void* slot)
    {
        const zeObject* object = field->getSlot(slot);
        const std::uint32_t ref = reference(object);
        _out.u32(ref);
        // Null and objects not stored here both end at this point, so the class and ownership
        // checks see only objects that have a number.
        if (ref == 0)
            return true;
        if (!field->accepts(object))
            return fail(owner, std::string("holds a ") + object->getMeta()->getName() + " in " + field->getName() +
                                   ", which takes " + field->getReferencedClass()->getName());
        // An object made with its owner belongs to it alone; another owner shares what it holds.
        if (field->isConstruct() && !takeOwnership(ref))
            return fail(owner, std::string("holds in ") + field->getName() + " a " + object->getMeta()->getName() +
                                   " that belongs to another owner");
        return true;
    }

    // Marks a reference number as owned and returns false if it already was. The table is sized on
    // first use, when the object and external counts are final; the extra slot is for number 0, so
    // numbers index it directly.
    bool takeOwnership(std::uint32_t ref)
    {
        if (_owned.empty())
            _owned.resize(_objects.size() + _externals.size() + 1, false);
        if (_owned[ref])
            return false;
        _owned[ref] = true;
        return true;
    }

    // Writes the element count and then each element through writeValue(), so an empty block is
    // just a 0. The recursion follows the nesting of the field's type, not the depth of the object
    // graph.
    bool writeBlock(const zeObject* owner, const zeMemoryRefMetaField* block, const void* slot)
    {
        std::int32_t count = block->countOf(slot);
        _out.u32(static_cast<std::uint32_t>(count));
        for (std::int32_t k = 0; k < count; ++k)
            if (!writeValue(owner, block->getElementField(), block->elementOf(slot, k)))
                return false;
        return true;
    }

    bool writeData()
    {
        for (const zeObject* object : _objects)
        {
            if (!zeListAcceptsItsElements(object))
                return fail(object, "holds an object of another class than its elements'");
            // The length is known only after the fields are written, so a placeholder is patched
            // afterwards. With the placeholder at 100 and 12 bytes of fields, the size becomes 116
            // and 116 - 100 - 4 = 12 is stored; the length does not count itself.
            std::size_t lengthAt = _out.size();
            _out.u32(0);
            for (const zeMetaField* field : _classFields[_classIndex[object->getMeta()]])
                if (!writeValue(object, field, field->locate(object)))
                    return false;
            _out.patchU32(lengthAt, static_cast<std::uint32_t>(_out.size() - lengthAt - 4));
        }
        return true;
    }

    // Written last: the infos as plain references, then each entry's name with its reference. A
    // null object is stored as 0.
    void writeDirectory(const zeZEBContents& contents)
    {
        _out.u32(static_cast<std::uint32_t>(contents.infos.size()));
        for (const zeSmartPointer<zeObject>& info : contents.infos)
            _out.u32(reference(info.get()));
        _out.u32(static_cast<std::uint32_t>(contents.entries.size()));
        for (const zeZEBEntry& entry : contents.entries)
        {
            _out.string(entry.name.c_str());
            _out.u32(reference(entry.object.get()));
        }
    }

    zeZEBLinker* _linker;
    ByteSink _out;
    // In file order; an object's index here plus one is its reference number.
    std::vector<const zeObject*> _objects;
    std::unordered_map<const zeObject*, std::uint32_t> _objectIndex;
    std::vector<External> _externals;
    std::unordered_map<const zeObject*, std::uint32_t> _externalIndex;
    std::vector<const zeMetaObject*> _classes;
    std::unordered_map<const zeMetaObject*, std::uint32_t> _classIndex;
    // Parallel to _classes.
    std::vector<std::vector<const zeMetaField*>> _classFields;
    // By reference number: held by a field that owns it.
    std::vector<bool> _owned;
    std::string _error;
};

// write() may take fewer bytes than asked: if it takes 4 of 10, the next call starts at offset 4
// with 6 left. An interrupted call is retried, and a result of 0 counts as failure so that the
// loop cannot spin forever.
bool writeAll(int descriptor, const std::vector<std::uint8_t>& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += static_cast<std::size_t>(step);
    }
    return true;
}

/// Creates a new file next to `path` (same folder, so the final rename stays on one file system).
int openTemporaryBeside(const char* path, std::string& temporary)
{
    // Advances on each attempt, so a name that is already taken is not tried again. O_EXCL makes
    // open() fail on an existing file instead of reusing it, and only that failure leads to
    // another attempt.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = std::string(path) + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

/// A replaced file keeps its permissions.
void keepModeOf(const char* path, int descriptor)
{
    // When there is no file at `path` yet, the mode given by open() and the umask stays. The mask
    // drops the file type bits from st_mode.
    struct stat existing;
    if (::stat(path, &existing) == 0)
        ::fchmod(descriptor, existing.st_mode & 07777);
}

} // namespace

zeResult zeZEBWriter::writeToMemory(const zeZEBContents& contents, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    Encoder encoder(_linker, bytes);
    if (encoder.encode(contents))
    {
        _error.clear();
        return kSuccess;
    }
    bytes.clear();
    _error = encoder.error();
    return kFailure;
}

zeResult zeZEBWriter::writeFile(const zeZEBContents& contents, const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (writeToMemory(contents, bytes) != kSuccess)
    {
        _error = std::string(path) + ": not written, the file was left as it was: " + _error;
        zeReportWarning("%s", _error.c_str());
        return kFailure;
    }
    std::string temporary;
    int descriptor = openTemporaryBeside(path, temporary);
    if (descriptor < 0)
    {
        zeReportWarning("%s: cannot create a temporary file beside it: %s", path, std::strerror(errno));
        return kFailure;
    }
    keepModeOf(path, descriptor);
    // Flushed before the rename, so that the target name does not come to stand for data that has
    // not reached the disk.
    bool complete = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    // Saved at once, because close() may overwrite errno.
    int error = errno;
    // close() stands first in the condition so that the descriptor is released even when writing
    // failed.
    complete = ::close(descriptor) == 0 && complete;
    if (complete && ::rename(temporary.c_str(), path) == 0)
        return kSuccess;
    // If everything up to here was complete, the rename failed and errno is its reason; it is read
    // before unlink() can change it.
    error = complete ? errno : error;
    ::unlink(temporary.c_str());
    zeReportWarning("%s: writing failed, the file was left as it was: %s", path, std::strerror(error));
    return kFailure;
}

} // namespace Qel::Core
