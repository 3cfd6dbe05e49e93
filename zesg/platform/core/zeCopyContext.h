#pragma once

#include <zesg/platform/core/zeObject.h>

#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qel::Core {

/// The copies made so far by one copy operation (source to copy), so that an object reached
/// twice is copied once and cycles stay cycles, and the new copies whose fields are still to be
/// filled: they are filled one after the other, never inside each other, so deep graphs take no
/// stack. (An object owned through a field marked construct is filled at once, inside its owner.)
class zeCopyMap
{
public:
    zeObject* find(const zeObject* source) const
    {
        auto found = _copies.find(source);
        return found != _copies.end() ? found->second : nullptr;
    }
    void add(const zeObject* source, zeObject* copy) { _copies[source] = copy; }

    /// `copy` is to receive the fields of `source`; copies are filled in the order they were
    /// made, so that copy hooks meet them in the order of the source graph.
    void schedule(const zeObject* source, zeObject* copy) { _work.emplace_back(source, copy); }
    bool hasWork() const { return _next < _work.size(); }
    std::pair<const zeObject*, zeObject*> takeWork() { return _work[_next++]; }

private:
    std::unordered_map<const zeObject*, zeObject*> _copies;
    std::vector<std::pair<const zeObject*, zeObject*>> _work;
    std::size_t _next = 0;
};

/// The object pairs met by one comparison, so that cycles end, and the pairs still to compare:
/// pairs are compared one after the other, never inside each other.
class zeComparePairs
{
public:
    /// False when the pair was met before.
    bool enter(const zeObject* a, const zeObject* b) { return _pairs.insert({a, b}).second; }
    bool contains(const zeObject* a, const zeObject* b) const { return _pairs.count({a, b}) != 0; }

    /// Meets the pair and, the first time, schedules its comparison.
    void schedule(const zeObject* a, const zeObject* b)
    {
        if (enter(a, b))
            _work.emplace_back(a, b);
    }
    bool hasWork() const { return !_work.empty(); }
    std::pair<const zeObject*, const zeObject*> takeWork()
    {
        std::pair<const zeObject*, const zeObject*> next = _work.back();
        _work.pop_back();
        return next;
    }

private:
    std::set<std::pair<const zeObject*, const zeObject*>> _pairs;
    std::vector<std::pair<const zeObject*, const zeObject*>> _work;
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
