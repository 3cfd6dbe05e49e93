#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/sg/scene/zeHashedUserInfo.h>

struct aiMetadata;

namespace Qel::Import {

/// Keeps the metadata of a model's node (the key and value pairs files such as FBX and glTF
/// attach to nodes) as the string properties of a sorted user info node.
class zeMetadataConverter
{
public:
    /// Nested metadata is kept to this depth, its keys joined with '.'.
    static constexpr int kMaxNesting = 8;

    /// A user info with one property per entry of `metadata` (values written as text: numbers
    /// in full precision, booleans as true and false, vectors as "x y z"); the first of two
    /// entries with the same key is kept. Null for no metadata or no entry that can be kept.
    static zeSmartPointer<Sg::zeHashedUserInfo> convert(const aiMetadata* metadata);

private:
    static void add(const aiMetadata& metadata, const std::string& prefix, int nesting, Sg::zeHashedUserInfo& info);
};

} // namespace Qel::Import
