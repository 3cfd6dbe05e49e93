#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/utils/zeObjectRefResolver.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <string>

namespace Qel::Sg {

class zeSceneInfo;

/// Names a node of another scene file by file name, node name, class and ordinal, and finds it on
/// demand by loading that file.
///
/// The file is outside input: a name that is absolute or climbs out with ".." is refused, so a
/// file can only name files in the folders the scene resource searches. Each resolver read from
/// a file that a resolution loaded remembers the files that led to it; a resolution whose file
/// is already on that chain is a circular reference and is refused rather than loaded again.
/// Every failure resolves to null with one warning.
class zeNodeRefResolver : public Utils::zeObjectRefResolver
{
    ZE_OBJECT(zeNodeRefResolver, Utils::zeObjectRefResolver)

public:
    /// A graph of more instances (paths from its root) is not searched: shared groups can make a
    /// file of a few hundred bytes stand for billions.
    static constexpr std::uint64_t kMaxSearchedInstances = 10'000'000;

    const char* getFilename() const { return _filename.c_str(); }
    void setFilename(const char* filename) { _filename = Core::zeStringRef(filename); }
    const char* getNodeName() const { return _nodeName.c_str(); }
    /// Null: a node of any name matches.
    void setNodeName(const char* name) { _nodeName = Core::zeStringRef(name); }
    /// The class a node must be of; null for any class (and for a stored class name that names
    /// no registered class, which then matches no node).
    Core::zeMetaObject* getNodeType() const;
    void setNodeType(Core::zeMetaObject* type);
    bool getMatchExactType() const { return _matchExactType; }
    void setMatchExactType(bool exact) { _matchExactType = exact; }
    std::int32_t getNthNode() const { return _nthNode; }
    /// Which match to take, counting from 1.
    void setNthNode(std::int32_t n) { _nthNode = n; }
    /// The files whose resolution led to this resolver, one path a line, first the earliest;
    /// null for a resolver that no resolution loaded.
    const char* getReferenceChain() const { return _referenceChain.c_str(); }

    /// Loads the file, takes its scene info's graph and searches it depth-first in pre-order
    /// (a shared sub-graph once for each path that reaches it) for match number `_nthNode`; the
    /// node found becomes the resolved object. False, with the resolved object cleared and one
    /// warning, when the name is refused, the file is missing, unreadable or circular, holds no
    /// scene info or graph, its graph has more than kMaxSearchedInstances instances, or no node
    /// matches. `owner` and `field` are not consulted.
    bool resolveObject(Core::zeObject* owner, Core::zeMetaField* field) override;

#define zeNodeRefResolver_FIELDS(FIELD)                                                                 \
    FIELD(Core::zeStringRef, filename)                                                                  \
    FIELD(Core::zeStringRef, nodeName)                                                                  \
    FIELD(Core::zeStringRef, nodeType)                                                                  \
    FIELD(bool, matchExactType)                                                                         \
    FIELD(std::int32_t, nthNode, .def(1))                                                               \
    FIELD(Core::zeStringRef, referenceChain, .notPersistent())
    ZE_FIELDS(zeNodeRefResolver)

private:
    zeNode* find(zeNode* root) const;
    bool matches(const zeNode* node, const Core::zeMetaObject* type) const;
    bool isOnChain(const char* path) const;
    void adoptResolvers(zeSceneInfo* info, const std::string& path);
};

} // namespace Qel::Sg
