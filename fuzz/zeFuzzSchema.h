/*
 * Declares two object classes whose field lists between them cover plain values, an enum, strings,
 * arrays and references. ZE_FIELDS turns each list entry into a member with a leading underscore
 * and a static descriptor with the prefix k_, so samples is used as _samples and k_samples. A
 * holder can point to leaves and to other holders, so the two classes are enough for shared,
 * nested and cyclic graphs.
 */
#pragma once

#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <vector>

namespace Qel::Fuzz {

using namespace Qel::Core;

/// Holds one field of every kind a scene file can store.
class zeFuzzLeaf : public zeNamedObject
{
    ZE_OBJECT(zeFuzzLeaf, zeNamedObject)

public:
    // Declared ahead of ZE_FIELDS, whose expansion names Kind as the type of a member.
    ZE_ENUM(Kind, kFirst = 0, kSecond = 1)

#define zeFuzzLeaf_FIELDS(FIELD)                                                                        \
    FIELD(bool, flag)                                                                                   \
    FIELD(std::uint16_t, medium)                                                                        \
    FIELD(std::int32_t, value)                                                                          \
    FIELD(std::int64_t, time)                                                                           \
    FIELD(double, precise)                                                                              \
    FIELD(Kind, kind)                                                                                   \
    FIELD(zeStringRef, label)                                                                           \
    FIELD(float[10], table)                                                                             \
    FIELD(zeMemoryRef<float>, samples)                                                                  \
    FIELD(zeMemoryRef<zeStringRef>, words)
    ZE_FIELDS(zeFuzzLeaf)
};

/// Holds references of every kind.
class zeFuzzHolder : public zeNamedObject
{
    ZE_OBJECT(zeFuzzHolder, zeNamedObject)

public:
// parent is a plain pointer, so a child can point back at its holder without owning it. items
// takes any zeObject, so one array can mix leaves and holders. The seeds never assign owned;
// whatever it holds comes from its .construct() option.
#define zeFuzzHolder_FIELDS(FIELD)                                                                      \
    FIELD(zeSmartPointer<zeFuzzLeaf>, leaf)                                                             \
    FIELD(zeSmartPointer<zeFuzzHolder>, child)                                                          \
    FIELD(zeSmartPointer<zeFuzzLeaf>, owned, .construct())                                              \
    FIELD(zeFuzzHolder*, parent)                                                                        \
    FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, items)
    ZE_FIELDS(zeFuzzHolder)
};

/// Registers the classes above.
void zeFuzzRegisterSchema();
/// Small graphs of those classes, the seeds of the scene-file fuzzer.
std::vector<zeZEBContents> zeFuzzSeedGraphs();

} // namespace Qel::Fuzz
