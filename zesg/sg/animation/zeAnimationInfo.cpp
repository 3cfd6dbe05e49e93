/*
 * Maintains a name-sorted token table and uses it to put transform sources back onto a graph.
 * `lowerBound` is the one search behind both insertion and lookup, and it is right only while the
 * tokens stay in `strcmp` order; renaming a token already in the table would break that.
 * `addToken` therefore picks the position itself, and `postFileRead` feeds loaded tokens through
 * it again before the table can be relied on.
 */
#include <zesg/sg/animation/zeAnimationInfo.h>

#include <zesg/platform/core/zeExternalInfoEntry.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationInfo, zeAnimationTokenList)
ZE_DEFINE_FIELDS(zeAnimationInfo)

namespace {

const char* nameOf(const zeAnimationToken* token)
{
    const char* name = token != nullptr ? token->getTransformName() : nullptr;
    // A null or nameless token compares as the empty string, so the search never hands null to
    // `strcmp`.
    return name != nullptr ? name : "";
}

} // namespace

int zeAnimationInfo::lowerBound(const char* name) const
{
    int low = 0;
    int high = static_cast<int>(getTokenCount());
    while (low < high)
    {
        // For "c" in {a, c, e}: middle 1 is not less, so high becomes 1; middle 0 is less, so low
        // becomes 1, the result. "d" would give 2, the place to insert it.
        const int middle = low + (high - low) / 2;
        if (std::strcmp(nameOf(_data->get(middle)), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool zeAnimationInfo::addToken(zeAnimationToken* token)
{
    const char* name = token != nullptr ? token->getTransformName() : nullptr;
    if (name == nullptr || !_data)
        return false;
    const int at = lowerBound(name);
    // `lowerBound` lands on an equal name if there is one, so checking this single position is
    // enough to detect a duplicate.
    if (at < _data->getCount() && std::strcmp(nameOf(_data->get(at)), name) == 0)
        return false;
    return _data->insert(at, token) == kSuccess;
}

bool zeAnimationInfo::addToken(const char* name, zeTransformSource* source)
{
    zeSmartPointer<zeAnimationToken> token;
    token.adopt(zeAnimationToken::_instantiateFromPool(getMemoryPool()));
    token->setTransformName(name);
    token->setSource(source);
    return addToken(token.get());
}

zeTransformSource* zeAnimationInfo::getSource(const char* name) const
{
    if (name == nullptr || !_data)
        return nullptr;
    const int at = lowerBound(name);
    const zeAnimationToken* token = at < _data->getCount() ? _data->get(at) : nullptr;
    // The position found may hold a later name, so equality still has to be checked.
    return token != nullptr && std::strcmp(nameOf(token), name) == 0 ? token->getSource() : nullptr;
}

zeAnimationToken* zeAnimationInfo::getToken(unsigned index) const
{
    return index < getTokenCount() ? _data->get(static_cast<int>(index)) : nullptr;
}

zeResult zeAnimationInfo::patchAnimation(zeNode* node)
{
    if (node == nullptr)
        return kFailure;
    // Shared sub-graphs are patched once: the result does not depend on the path.
    std::vector<zeNode*> pending{node};
    std::unordered_set<const zeNode*> seen{node};
    while (!pending.empty())
    {
        zeNode* current = pending.back();
        pending.pop_back();
        if (auto* transform = zeTransform::dynamicCast(current))
            transform->setTransformSource(getSource(transform->getName()));
        const auto* group = zeGroup::dynamicCast(current);
        // Nodes are marked when pushed, not when popped, so one with two parents is queued once
        // and a cycle ends. Pushing from last to first makes the stack yield children in order.
        for (int i = group != nullptr ? group->getChildCount() - 1 : -1; i >= 0; --i)
            if (zeNode* child = group->getChild(i); child != nullptr && seen.insert(child).second)
                pending.push_back(child);
    }
    return kSuccess;
}

void* zeAnimationInfo::resolve(const char* name, Core::zeDirectory*)
{
    return getSource(name);
}

bool zeAnimationInfo::attemptResolve(Core::zeDirectory* directory, void* object)
{
    // The table is ordered by name, not by source, so this has to be a linear scan.
    for (unsigned i = 0; i < getTokenCount(); ++i)
    {
        zeAnimationToken* token = getToken(i);
        if (object != nullptr && token != nullptr && token->getSource() == object)
            return Core::zeExternalInfoEntry::addToDirectory(directory, this, token->getTransformName(), token->getSource());
    }
    return false;
}

void zeAnimationInfo::postFileRead()
{
    zeInfo::postFileRead();
    if (!_data)
        return;
    // A stored table may come in any order and with repeated or missing names: rebuild it.
    std::vector<zeSmartPointer<zeAnimationToken>> tokens;
    // The smart pointers keep the tokens alive while `removeAll` drops the table's own references.
    for (int i = 0; i < _data->getCount(); ++i)
        tokens.emplace_back(_data->get(i));
    _data->removeAll();
    // Loaded names b, a, b end up as a, b: the second b is refused, as are nameless tokens.
    for (const zeSmartPointer<zeAnimationToken>& token : tokens)
        addToken(token.get());
}

} // namespace Qel::Sg
