#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cstdint>

namespace Qel::Core {

/// Mutable text owned by an object, kept with its terminating zero in the object's memory pool.
///
/// An object holds either no text (get() is null) or a text, possibly empty. Comparisons and
/// case changes work on ASCII letters; other bytes compare by value. Positions and lengths are
/// in bytes. Nothing allocates while the text fits the room it had before.
class zeStringObj : public zeObject
{
    ZE_OBJECT(zeStringObj, zeObject)

public:
    /// The text, or null when the object holds none.
    const char* get() const;
    /// The text, or "" when the object holds none.
    const char* c_str() const;
    std::int32_t length() const { return get() != nullptr ? _text.count() - 1 : 0; }

    /// Replaces the text with a copy of `text`; null leaves the object without text.
    zeResult set(const char* text);
    /// Replaces the text with the first `length` bytes of `text`, which need no terminating zero.
    zeResult set(const char* text, std::int32_t length);
    zeResult append(const char* text) { return insertBefore(length(), text); }
    /// Inserts `text` before the byte at `position`; `length()` appends. Fails outside 0 to
    /// length() and for a null text.
    zeResult insertBefore(std::int32_t position, const char* text);
    void toLower();

    /// Compares with `other` byte by byte, as strcmp does; no text and null count as empty.
    int compare(const char* other) const;
    /// The same, ignoring the case of letters.
    int compareI(const char* other) const;
    /// The same over the first `count` bytes at most.
    int compareI(const char* other, std::int32_t count) const;
    /// The position of the first occurrence of `text` (0 for an empty text), or -1.
    std::int32_t contains(const char* text, bool ignoreCase = false) const;
    /// Seen as a list of tokens separated by `separator` ("arm;leg"): the index of the first
    /// token equal to `token` (compared byte for byte), or -1; an empty token is never found.
    std::int32_t findToken(const char* token, char separator = ';') const;
    /// True when the text, seen as a file name, has the extension `extension` ("asd" or
    /// ".asd"), ignoring case. The extension is what follows the last '.' of the last path
    /// component ('/' and '\\' separate components).
    bool checkFileExtension(const char* extension) const;
    /// Replaces the text, seen as a file name, with its extension ("a/b.tar.gz" becomes "gz");
    /// false, leaving the text alone, when it has none.
    bool keepFileExtension();

    /// Replaces the text with the decimal form of `value`.
    zeResult formatInt(std::int64_t value);
    /// Replaces the text with the shortest form that reads back as `value` ("0.1", "1e+20").
    zeResult formatFloat(float value);
    /// Replaces the text with "true" or "false".
    zeResult formatBool(bool value);

    /// Order of two string objects by compare(); for sorted lists of names.
    static int byteOrder(const zeObject* a, const zeObject* b);

    void postFileRead() override;

#define zeStringObj_FIELDS(FIELD) FIELD(zeMemoryRef<std::uint8_t>, text)
    ZE_FIELDS(zeStringObj)

private:
    char* chars() const { return reinterpret_cast<char*>(_text.data()); }
    bool ownsBytes(const char* text) const;
    zeResult insertBytes(std::int32_t position, const char* bytes, std::int32_t count);
    /// The position after the extension's '.', or -1 without an extension.
    std::int32_t extensionStart() const;
};

/// A counted list of string objects.
class zeStringObjList : public zeTObjectList<zeStringObj, zeObjectList>
{
    ZE_OBJECT(zeStringObjList, zeObjectList)
};

} // namespace Qel::Core
