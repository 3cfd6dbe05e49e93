/*
 * Flattens a node's or scene's assimp metadata into text properties. Entries are walked in order;
 * a nested group is entered recursively with its key as a prefix, and other entries are written as
 * text or skipped when their kind has none. All levels add to one shared info object, which is
 * returned only if it holds a property.
 */
#include <zesg/import/zeMetadataConverter.h>

#include <zesg/sg/scene/zeStringKey.h>
#include <zesg/sg/scene/zeStringValue.h>
#include <assimp/scene.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace Qel::Import {

namespace {

std::string number(double value)
{
    char text[32];
    // Seventeen significant digits let a double be read back exactly, so 0.1 is written as
    // 0.10000000000000001. The longest result has 24 characters and fits the buffer.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

/// The entry's value as text; false for a kind that has no text (or no data).
bool toText(const aiMetadataEntry& entry, std::string& text)
{
    if (entry.mData == nullptr)
        return false;
    switch (entry.mType)
    {
    case AI_BOOL: text = *static_cast<const bool*>(entry.mData) ? "true" : "false"; return true;
    case AI_INT32: text = std::to_string(*static_cast<const std::int32_t*>(entry.mData)); return true;
    case AI_UINT64: text = std::to_string(*static_cast<const std::uint64_t*>(entry.mData)); return true;
    case AI_FLOAT: text = number(*static_cast<const float*>(entry.mData)); return true;
    case AI_DOUBLE: text = number(*static_cast<const double*>(entry.mData)); return true;
    case AI_AISTRING: text = static_cast<const aiString*>(entry.mData)->C_Str(); return true;
    case AI_AIVECTOR3D:
    {
        const auto& v = *static_cast<const aiVector3D*>(entry.mData);
        text = number(v.x) + " " + number(v.y) + " " + number(v.z);
        return true;
    }
    default: return false;
    }
}

zeSmartPointer<Sg::zeProperty> makeProperty(const std::string& key, const std::string& value)
{
    zeSmartPointer<Sg::zeStringKey> k = Sg::zeStringKey::_instantiateRef();
    k->setValue(key.c_str());
    zeSmartPointer<Sg::zeStringValue> v = Sg::zeStringValue::_instantiateRef();
    v->setValue(value.c_str());
    zeSmartPointer<Sg::zeProperty> property = Sg::zeProperty::_instantiateRef();
    property->setKey(k);
    property->setValue(v);
    return property;
}

} // namespace

zeSmartPointer<Sg::zeHashedUserInfo> zeMetadataConverter::convert(const aiMetadata* metadata)
{
    if (metadata == nullptr || metadata->mNumProperties == 0)
        return nullptr;
    zeSmartPointer<Sg::zeHashedUserInfo> info = Sg::zeHashedUserInfo::_instantiateRef();
    add(*metadata, "", 0, *info);
    // Metadata whose entries were all skipped gives null, the same as no metadata.
    return info->getPropertyCount() > 0 ? info : nullptr;
}

void zeMetadataConverter::add(const aiMetadata& metadata, const std::string& prefix, int nesting,
                              Sg::zeHashedUserInfo& info)
{
    if (metadata.mKeys == nullptr || metadata.mValues == nullptr)
        return;
    for (unsigned i = 0; i < metadata.mNumProperties; ++i)
    {
        const aiMetadataEntry& entry = metadata.mValues[i];
        // Inside a group called "a", the key "b" becomes "a.b".
        const std::string key = prefix + metadata.mKeys[i].C_Str();
        std::string text;
        // The outermost level is 0, so levels up to kMaxNesting - 1 are read. A deeper group goes
        // on to toText, which has no text for it, and is left out; this bounds the recursion.
        if (entry.mType == AI_AIMETADATA && entry.mData != nullptr && nesting + 1 < kMaxNesting)
            add(*static_cast<const aiMetadata*>(entry.mData), key + ".", nesting + 1, info);
        else if (toText(entry, text))
            info.insertProperty(makeProperty(key, text));
    }
}

} // namespace Qel::Import
