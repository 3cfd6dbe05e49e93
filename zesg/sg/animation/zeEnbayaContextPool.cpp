/*
 * Hands out reusable decoding contexts, grouped by the number of tracks they have room for. Three
 * parallel lists describe a sub-pool at one shared position: its contexts, its track count and how
 * many contexts are out. Capacity can be set in advance, directly or from the registry, and
 * allocate() extends it on demand through the same setCapacity().
 */
#include <zesg/sg/animation/zeEnbayaContextPool.h>

#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeRegistry.h>

#include <cstdio>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeEnbayaContextPool, Core::zePointerListList, Core::zeUnsignedIntList)
ZE_DEFINE_FIELDS(zeEnbayaContextPool)

namespace {

constexpr const char* kRegistryKeyFormat = "enbayaContextPool%d";
// sizeof counts the terminating zero, so 1 is taken off, which leaves 17 characters.
constexpr std::size_t kRegistryKeyPrefix = sizeof("enbayaContextPool") - 1;

/// Reads `text` as exactly one integer (what "%d" reads, and nothing after it).
bool readInteger(const char* text, int& value)
{
    int consumed = 0;
    // "%n" stores how many characters were read and does not add to the result of sscanf. "12"
    // gives consumed = 2 and ends there; "12a" leaves an 'a' at that position and is refused.
    return std::sscanf(text, "%d%n", &value, &consumed) == 1 && text[consumed] == '\0';
}

} // namespace

int zeEnbayaContextPool::getPoolIndex(unsigned tracks) const
{
    return _boneCountList->find(tracks);
}

int zeEnbayaContextPool::getAllocatedCount(unsigned tracks) const
{
    const int pool = getPoolIndex(tracks);
    // The number handed out is also the index of the first free context.
    return pool >= 0 ? static_cast<int>(_freeIndexList->get(pool)) : -1;
}

int zeEnbayaContextPool::getCapacity(unsigned tracks) const
{
    const int pool = getPoolIndex(tracks);
    return pool >= 0 ? contextsOf(pool)->getCount() : -1;
}

void zeEnbayaContextPool::appendPool(unsigned tracks)
{
    if (getPoolIndex(tracks) >= 0)
        return;
    zeSmartPointer<Core::zePointerList> contexts;
    contexts.adopt(Core::zePointerList::_instantiateFromPool(getMemoryPool()));
    // The three appends belong together: a position has to mean the same sub-pool in every list.
    _poolList->append(contexts.get());
    _boneCountList->append(tracks);
    _freeIndexList->append(0u);
}

bool zeEnbayaContextPool::setCapacity(unsigned tracks, int count)
{
    if (count < 0)
        return true;
    appendPool(tracks);
    const int pool = getPoolIndex(tracks);
    Core::zePointerList* contexts = contextsOf(pool);
    const int held = contexts->getCount();
    // With 8 contexts held, 5 of them out and a count of 2, keep becomes 5 and the free contexts 5
    // to 7 are released.
    const int keep = std::max(count, static_cast<int>(_freeIndexList->get(pool)));
    for (int i = keep; i < held; ++i)
        getMemoryPool()->free(contexts->get(i));
    if (keep <= held)
        return contexts->setCount(keep) == kSuccess;
    for (int i = held; i < keep; ++i)
    {
        void* memory = getMemoryPool()->malloc(zeEnbayaContext::blockBytes(tracks));
        // Contexts appended before a failure stay in the sub-pool and remain usable.
        if (memory == nullptr)
            return false;
        zeEnbayaContext::prepare(memory, tracks);
        if (contexts->append(memory) < 0)
        {
            // The list did not take the block, so nothing else would free it.
            getMemoryPool()->free(memory);
            return false;
        }
    }
    return true;
}

void zeEnbayaContextPool::setCapacityFromRegistry(const Core::zeRegistry* registry)
{
    if (registry == nullptr)
        return;
    const std::int32_t section = Core::zeRegistry::kSceneGraphSection;
    for (std::int32_t k = 0; k < registry->getKeyCount(section); ++k)
    {
        const char* name = registry->getKeyName(section, k);
        const char* value = nullptr;
        int tracks = 0;
        int count = 0;
        // Only the 17 prefix characters are compared, so the "%d" of the format plays no part. A
        // key "enbayaContextPool64" with the value "4" leads to setCapacity(64, 4).
        if (name == nullptr || std::strncmp(name, kRegistryKeyFormat, kRegistryKeyPrefix) != 0 ||
            !readInteger(name + kRegistryKeyPrefix, tracks) || !registry->getValue(section, name, value, nullptr) ||
            value == nullptr || !readInteger(value, count))
            continue;
        // Negative numbers are dropped before the cast, which would turn -1 into a huge track
        // count.
        if (tracks >= 0 && count >= 0)
            setCapacity(static_cast<unsigned>(tracks), count);
    }
}

zeEnbayaContext* zeEnbayaContextPool::allocate(unsigned tracks)
{
    appendPool(tracks);
    const int pool = getPoolIndex(tracks);
    const auto handedOut = static_cast<int>(_freeIndexList->get(pool));
    // Growth comes before the count is raised, so a failed allocation leaves the sub-pool as it
    // was.
    if (handedOut == contextsOf(pool)->getCount() && !setCapacity(tracks, handedOut + 1))
        return nullptr;
    _freeIndexList->get(pool) = static_cast<std::uint32_t>(handedOut + 1);
    auto* context = static_cast<zeEnbayaContext*>(contextsOf(pool)->get(handedOut));
    // A context given back keeps its last binding; the next owner starts from none.
    context->streamIdentity = -1;
    return context;
}

void zeEnbayaContextPool::deallocate(zeEnbayaContext* context, unsigned tracks)
{
    const int pool = getPoolIndex(tracks);
    if (pool < 0 || context == nullptr)
        return;
    Core::zePointerList* contexts = contextsOf(pool);
    const auto handedOut = static_cast<int>(_freeIndexList->get(pool));
    const int index = contexts->find(context);
    // An index in the free part means the context was already given back, so a second return has
    // no effect.
    if (index < 0 || index >= handedOut)
        return;
    // With A, B, C out and D free, returning A gives C, B out and A, D free.
    contexts->get(index) = contexts->get(handedOut - 1);
    contexts->get(handedOut - 1) = context;
    _freeIndexList->get(pool) = static_cast<std::uint32_t>(handedOut - 1);
}

void zeEnbayaContextPool::userDeallocateFields()
{
    for (int pool = 0; _poolList && pool < _poolList->getCount(); ++pool)
    {
        Core::zePointerList* contexts = contextsOf(pool);
        // Contexts still handed out are freed too, so no state may use one after this.
        for (int i = 0; i < contexts->getCount(); ++i)
            getMemoryPool()->free(contexts->get(i));
        contexts->setCount(0);
    }
    zeObject::userDeallocateFields();
}

} // namespace Qel::Sg
