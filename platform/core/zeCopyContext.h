#pragma once

#include "platform/core/zeObject.h"

#include <set>
#include <unordered_map>
#include <utility>

namespace Qel::Core {

/// The copies made so far by one copy operation (source to copy), so that an object reached
/// twice is copied once and cycles stay cycles.
class zeCopyMap
{
public:
    zeObject* find(const zeObject* source) const
    {
        auto found = _copies.find(source);
        return found != _copies.end() ? found->second : nullptr;
    }
    void add(const zeObject* source, zeObject* copy) { _copies[source] = copy; }

private:
    std::unordered_map<const zeObject*, zeObject*> _copies;
};

/// The object pairs under comparison by one comparison, so that cycles end.
class zeComparePairs
{
public:
    /// False when the pair is already being compared.
    bool enter(const zeObject* a, const zeObject* b) { return _pairs.insert({a, b}).second; }
    bool contains(const zeObject* a, const zeObject* b) const { return _pairs.count({a, b}) != 0; }

private:
    std::set<std::pair<const zeObject*, const zeObject*>> _pairs;
};

/// What a copy carries across the fields of every object it reaches.
struct zeCopyContext
{
    CopyMethod method;
    zeCopyMap* copies;
};

/// What a comparison carries across the objects it reaches.
struct zeCompareContext
{
    bool deep;
    zeComparePairs* pairs;
};

} // namespace Qel::Core
