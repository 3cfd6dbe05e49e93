/*
 * Exercises a manager that keeps one stack for each unit of each attribute class, addressed by an
 * integer handle. Setup takes the attribute for an empty stack from the default manager, and the
 * classes give their unit counts. Pushes, pops and overrides change which attribute is in effect.
 * flushUpdateAttrs then reports what differs from the last emission, while flushAttrs lists the
 * non-default attributes and leaves the emission record alone. Light states use the same stacks,
 * but their unit follows from the light they refer to. Some tests read underscore members to check
 * bookkeeping that the results do not show.
 */
#include <zesg/sg/render/zeAttrStackManager.h>

#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Sg;

namespace zeAttrStackManagerTest {

using Emitted = std::vector<const zeAttr*>;

/// An attribute class that nothing registers before the test that needs it: three units.
class zeLateTestAttr : public zeAttr
{
    ZE_OBJECT(zeLateTestAttr, zeAttr)

public:
    // Three units mean three consecutive handles for this class.
    std::int32_t getUnitCount(const Gfx::zeCapabilityManager*) const override { return 3; }
};
ZE_DEFINE_OBJECT(zeLateTestAttr)

Emitted contents(const zeNonRefCountedAttrList* list)
{
    // The copy keeps an earlier result intact when the next flush refills the same list. It holds
    // plain pointers, so the attributes must outlive it.
    Emitted attributes;
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        attributes.push_back(list->get(i));
    return attributes;
}

zeSmartPointer<zeLightStateAttr> makeLightState(zeSmartPointer<zeLightAttr> light, bool on)
{
    zeSmartPointer<zeLightStateAttr> state = zeLightStateAttr::_instantiateRef();
    state->setLight(light);
    state->setState(on);
    return state;
}

// Each test gets a fresh manager, but the list of registered classes is static and shared by the
// whole program. It can grow when another test registers a class, so tests compare stack counts
// with each other and not with fixed numbers.
class zeAttrStackManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered before the setup, so the handles looked up below already have
        // stacks.
        libZEAttrs_arkRegister();
        setUpManager(manager);
        texture = manager->getAttrHandle(zeTextureBindAttr::getClassMetaSafe());
        blend = manager->getAttrHandle(zeBlendStateAttr::getClassMetaSafe());
    }

    void setUpManager(zeAttrStackManager* target)
    {
        // All managers of one test share the same default manager, so they return the same default
        // object for a given class and unit.
        target->setup(zeAttr::getClassMetaSafe(), defaults, capabilities);
    }

    Emitted flush()
    {
        // Flushing consumes the changes: a second call with nothing pushed or popped in between
        // gives an empty list.
        manager->flushUpdateAttrs(scratch);
        return contents(scratch);
    }
    Emitted snapshot()
    {
        manager->flushAttrs(scratch);
        return contents(scratch);
    }
    const zeAttr* defaultOf(std::int32_t handle) const { return manager->getStack(handle)->getDefault(); }

    zeSmartPointer<zeGenericAttrDefaultManager> defaults = zeGenericAttrDefaultManager::_instantiateRef();
    zeSmartPointer<Gfx::zeGenericCapabilityManager> capabilities = Gfx::zeGenericCapabilityManager::_instantiateRef();
    zeSmartPointer<zeAttrStackManager> manager = zeAttrStackManager::_instantiateRef();
    zeSmartPointer<zeNonRefCountedAttrList> scratch = zeNonRefCountedAttrList::_instantiateRef();
    zeSmartPointer<zeTextureBindAttr> textureA = zeTextureBindAttr::_instantiateRef();
    zeSmartPointer<zeTextureBindAttr> textureB = zeTextureBindAttr::_instantiateRef();
    zeSmartPointer<zeBlendStateAttr> blendOn = zeBlendStateAttr::_instantiateRef();
    // Handle of the stack for unit 0, valid once SetUp has run.
    std::int32_t texture = -1;
    std::int32_t blend = -1;
};

// ---- setup and handles --------------------------------------------------------------------------

TEST_F(zeAttrStackManagerTest, StacksOfEachClassFollowEachOtherInRegistrationOrder)
{
    const Core::zeMetaObjectList* classes = zeAttrStackManager::getRegisteredAttrClasses();
    std::int32_t next = 0;
    for (std::int32_t i = 0; i < classes->getCount(); ++i)
    {
        Core::zeMetaObject* attrClass = classes->get(i);
        // Handles are dense and start at 0. A class with 3 units at base 5 takes 5, 6 and 7, and
        // the next class must start at 8.
        const std::int32_t base = manager->getAttrHandle(attrClass);
        ASSERT_EQ(base, next) << attrClass->getName();
        // The last class has no successor, so its range ends at the total number of stacks.
        next = i + 1 < classes->getCount() ? manager->getAttrHandle(classes->get(i + 1)) : manager->getNumAttrStacks();
        ASSERT_GT(next, base) << attrClass->getName();
        for (std::int32_t handle = base; handle < next; ++handle)
        {
            zeAttr* unitDefault = defaults->getDefaultAttr(attrClass, handle - base);
            EXPECT_EQ(defaultOf(handle), unitDefault) << attrClass->getName() << " unit " << handle - base;
            // An attribute alone is enough to find its stack, since its class and its unit
            // together give the handle.
            EXPECT_EQ(manager->getAttrHandle(unitDefault), handle);
            EXPECT_EQ(manager->getCurrentAttr(handle), unitDefault);
            EXPECT_EQ(manager->_attrDefaults->get(handle), unitDefault);
        }
    }
}

TEST_F(zeAttrStackManagerTest, UnitCountsComeFromTheDeviceAndTheLightLimit)
{
    struct Case
    {
        Core::zeMetaObject* attrClass;
        std::int32_t units;
    };
    // The light limit of 256 applies to light states, which need a stack for each lit light; the
    // lights themselves share one.
    const Case cases[] = {
        {zeLightAttr::getClassMetaSafe(), 1},
        {zeLightStateAttr::getClassMetaSafe(), 256},
        {zeTextureBindAttr::getClassMetaSafe(),
         Gfx::zeGenericCapabilityManager::getGenericUnitCount(Gfx::ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS)},
        {zeBlendStateAttr::getClassMetaSafe(), 1},
    };
    for (const Case& c : cases)
    {
        // The default of the last unit must map to this handle, and the stack after it must belong
        // to another class. Together the two checks fix the unit count exactly. The second needs
        // some class registered after this one, or last + 1 would be past the end.
        const std::int32_t last = manager->getAttrHandle(c.attrClass, c.units - 1);
        EXPECT_EQ(manager->getAttrHandle(defaults->getDefaultAttr(c.attrClass, c.units - 1)), last) << c.attrClass->getName();
        EXPECT_NE(manager->getStack(last + 1)->getDefault()->getMeta(), c.attrClass) << c.attrClass->getName();
    }
}

TEST_F(zeAttrStackManagerTest, NoStacksUntilBothManagersAreGiven)
{
    zeSmartPointer<zeAttrStackManager> bare = zeAttrStackManager::_instantiateRef();
    // Without a capability manager no stacks are made, yet reset must still work on the empty
    // manager, and a later complete setup must create the full set.
    bare->setup(zeAttr::getClassMetaSafe(), defaults, nullptr);
    EXPECT_EQ(bare->getNumAttrStacks(), 0);
    bare->reset();
    setUpManager(bare);
    EXPECT_EQ(bare->getNumAttrStacks(), manager->getNumAttrStacks());
}

// Every live manager gets the stacks of a class registered after its setup, after the existing
// ones; a released manager is out of the list.
TEST_F(zeAttrStackManagerTest, LateClassGetsStacksAfterTheExistingOnes)
{
    zeSmartPointer<zeAttrStackManager> second = zeAttrStackManager::_instantiateRef();
    setUpManager(second);
    {
        // This manager goes out of scope before the late class is registered, so the registration
        // must not reach it.
        zeSmartPointer<zeAttrStackManager> released = zeAttrStackManager::_instantiateRef();
        setUpManager(released);
    }
    // The stack count is also the first free handle, which is where the late class must begin.
    const std::int32_t before = manager->getNumAttrStacks();

    // The first request for the class metadata registers the class. Nothing else may ask for it
    // earlier, or its stacks would already be part of the count taken above.
    Core::zeMetaObject* late = zeLateTestAttr::getClassMetaSafe();

    for (zeAttrStackManager* target : {manager.get(), second.get()})
    {
        EXPECT_EQ(target->getAttrHandle(late), before);
        EXPECT_EQ(target->getNumAttrStacks(), before + 3);
        for (std::int32_t unit = 0; unit < 3; ++unit)
            EXPECT_EQ(target->getDefaultAttr(late, unit), defaults->getDefaultAttr(late, unit));
    }
    const Core::zeMetaObjectList* classes = zeAttrStackManager::getRegisteredAttrClasses();
    EXPECT_EQ(classes->get(classes->getCount() - 1), late);
}

// ---- push, pop and the incremental flush --------------------------------------------------------

TEST_F(zeAttrStackManagerTest, IncrementalFlushEmitsWhatChangedSinceTheLastOne)
{
    // The flush compares the effective attribute with the last one emitted. It does not replay
    // pushes and pops, so a change that is undone in time costs nothing.
    manager->fastPushAttr(textureA, texture);
    manager->fastPopAttr(texture);
    EXPECT_EQ(flush(), Emitted{}) << "pushed and popped back between two flushes";

    manager->fastPushAttr(textureA, texture);
    EXPECT_EQ(flush(), Emitted{textureA});
    manager->fastPushAttr(textureB, texture);
    EXPECT_EQ(flush(), Emitted{textureB});
    EXPECT_EQ(flush(), Emitted{});
    // A pop is reported as the attribute that takes effect through it: first the one below, then
    // the default once the stack is empty.
    manager->fastPopAttr(texture);
    EXPECT_EQ(flush(), Emitted{textureA});
    manager->fastPopAttr(texture);
    EXPECT_EQ(flush(), Emitted{defaultOf(texture)});
    EXPECT_EQ(manager->getCurrentAttr(texture), defaultOf(texture));
}

TEST_F(zeAttrStackManagerTest, IncrementalFlushKeepsTheOrderStacksFirstChanged)
{
    // The texture stack changes twice but is listed once, with its final attribute, in the place
    // of its first change.
    manager->pushAttr(blendOn);
    manager->pushAttr(textureA);
    manager->pushAttr(textureB);
    EXPECT_EQ(flush(), (Emitted{blendOn, textureB}));
    EXPECT_EQ(manager->getTop(texture), textureB.get());
    // The pops touch the texture stack before the blend stack, so the next flush lists them in the
    // opposite order from the first one.
    manager->popAttr(textureB.get());
    manager->popAttr(textureA.get());
    manager->popAttr(blendOn.get());
    EXPECT_EQ(flush(), (Emitted{defaultOf(texture), defaultOf(blend)})) << "first changed since the last flush";
    // An empty stack has no top, although its effective attribute is the default.
    EXPECT_EQ(manager->getTop(texture), nullptr);
}

TEST_F(zeAttrStackManagerTest, OverrideWinsUntilItIsPopped)
{
    // The stack grows to textureA, forced, textureB, textureB at indices 0 to 3, with overrides at
    // 1 and 3. The lowest override is in effect, so neither a later push nor a later override can
    // displace it.
    zeSmartPointer<zeTextureBindAttr> forced = zeTextureBindAttr::_instantiateRef();
    manager->fastPushAttr(textureA, texture);
    manager->fastPushOverride(forced, texture);
    manager->fastPushAttr(textureB, texture);
    manager->fastPushOverride(textureB, texture);
    EXPECT_EQ(manager->getTopOrDefault(texture), forced.get());
    EXPECT_EQ(manager->getTop(texture), textureB.get()) << "the top ignores overrides";
    EXPECT_EQ(flush(), Emitted{forced});

    manager->fastPopOverride(textureB, texture);
    manager->fastPopAttr(texture);
    // Two entries remain, and the cached index still points to forced at 1. It turns to -1 only
    // when no override is left.
    EXPECT_EQ(manager->getStack(texture)->_cachedOverride, 1);
    EXPECT_EQ(flush(), Emitted{}) << "popping above the override changes nothing";

    manager->fastPopOverride(forced, texture);
    EXPECT_EQ(manager->getStack(texture)->_cachedOverride, -1);
    EXPECT_EQ(flush(), Emitted{textureA});
}

TEST_F(zeAttrStackManagerTest, SetCurrentAttrMakesTheNextFlushRestoreTheEffectiveAttribute)
{
    // This records textureA as the attribute last emitted without pushing it. The stack is still
    // empty, so the next flush sees a difference and emits the default.
    manager->setCurrentAttr(textureA);
    EXPECT_EQ(manager->getCurrentAttr(texture), textureA.get());
    EXPECT_EQ(flush(), Emitted{defaultOf(texture)});
}

namespace {
// Kept outside the test because the callback is a plain function; the test clears it before use.
std::vector<const zeAttr*> popped;
// The data pointer is the one given to setPopFunctionData, here the address of the test's call
// counter.
void recordPop(zeAttr* attribute, void* data)
{
    popped.push_back(attribute);
    *static_cast<int*>(data) += 1;
}
} // namespace

TEST_F(zeAttrStackManagerTest, PopFunctionSeesTheTopBeforeItGoes)
{
    int calls = 0;
    popped.clear();
    manager->setPopFunctionData(&calls);
    // Registered for unit 1 only, so the lookup without a unit, which means unit 0, finds nothing.
    manager->setPopFunction(zeTextureBindAttr::getClassMetaSafe(), &recordPop, 1);
    EXPECT_EQ(manager->getPopFunction(zeTextureBindAttr::getClassMetaSafe(), 1), &recordPop);
    EXPECT_EQ(manager->getPopFunction(zeTextureBindAttr::getClassMetaSafe()), nullptr);

    const std::int32_t unit1 = manager->getAttrHandle(zeTextureBindAttr::getClassMetaSafe(), 1);
    manager->fastPushAttr(textureA, unit1);
    manager->fastPushOverride(textureB, unit1);
    // The call names textureA while textureB is on top, so the callback stays silent, but the top
    // entry is removed all the same. The next pop therefore finds textureA on top and reports it.
    manager->fastPopOverride(textureA, unit1);
    manager->fastPopAttr(unit1);
    // The same push and pop on unit 0 must leave the record unchanged, since no function is set
    // there.
    manager->fastPushAttr(textureA, texture);
    manager->fastPopAttr(texture);
    EXPECT_EQ(popped, Emitted{textureA}) << "an override pop calls only for the attribute on top";
    EXPECT_EQ(calls, 1);
}

// ---- the flush from the root --------------------------------------------------------------------

TEST_F(zeAttrStackManagerTest, SnapshotNamesEveryNonDefaultAttributeAndPrunesTheRest)
{
    EXPECT_EQ(snapshot(), Emitted{});
    manager->pushAttr(blendOn);
    manager->pushAttr(textureA);
    // Pushing the default object itself touches the material stack without changing what is in
    // effect, so the snapshot has to drop that stack from its list.
    manager->pushAttr(defaults->getDefaultAttr(zeMaterialAttr::getClassMetaSafe(), 0));
    EXPECT_TRUE(manager->_stackChanged);
    EXPECT_EQ(snapshot(), (Emitted{blendOn, textureA}));
    EXPECT_FALSE(manager->_stackChanged);
    EXPECT_EQ(manager->_attrRootUpdateList->getCount(), 2) << "the material is back at its default";
    EXPECT_EQ(manager->getCurrentAttr(texture), defaultOf(texture)) << "a snapshot emits nothing";

    manager->popAttr(zeMaterialAttr::getClassMetaSafe());
    manager->popAttr(textureA.get());
    EXPECT_EQ(snapshot(), Emitted{blendOn});
    manager->popAttr(blendOn.get());
    EXPECT_EQ(snapshot(), Emitted{});
    EXPECT_EQ(manager->_attrRootUpdateList->getCount(), 0);
    // The snapshots never updated the record of emitted attributes. With all stacks empty again,
    // nothing differs from the defaults recorded at setup.
    EXPECT_EQ(flush(), Emitted{}) << "every stack is back at what was last emitted";
}

TEST_F(zeAttrStackManagerTest, ResetEmptiesEveryStackAndForgetsPendingChanges)
{
    manager->pushAttr(textureA);
    // The flush makes textureA the last emitted attribute, so the checks below can show that reset
    // forgets it.
    EXPECT_EQ(flush(), Emitted{textureA});
    manager->pushOverride(blendOn);
    // Reset also puts the current attributes back to the defaults without emitting them. The flush
    // after it therefore has nothing to report, although textureA was the last one sent.
    manager->reset();
    EXPECT_EQ(manager->getStack(texture)->getCount(), 0);
    EXPECT_EQ(manager->getStack(blend)->_cachedOverride, -1);
    EXPECT_EQ(manager->getCurrentAttr(texture), defaultOf(texture));
    EXPECT_EQ(flush(), Emitted{});
    EXPECT_EQ(snapshot(), Emitted{});

    zeSmartPointer<zeAttrList> tops = zeAttrList::_instantiateRef();
    // The list has one entry for each handle, with the default where a stack is empty, so it can
    // be indexed by handle.
    manager->getTopAttrs(tops);
    ASSERT_EQ(tops->getCount(), manager->getNumAttrStacks());
    for (std::int32_t handle = 0; handle < tops->getCount(); ++handle)
        EXPECT_EQ(tops->get(handle), defaultOf(handle));
}

// ---- light states -------------------------------------------------------------------------------

TEST_F(zeAttrStackManagerTest, LightsGetUnitsInOrderOfFirstUseAndAreOffByDefault)
{
    zeSmartPointer<zeLightAttr> first = zeLightAttr::_instantiateRef();
    zeSmartPointer<zeLightAttr> second = zeLightAttr::_instantiateRef();
    zeSmartPointer<zeLightStateAttr> secondOn = makeLightState(second, true);
    zeSmartPointer<zeLightStateAttr> firstOn = makeLightState(first, true);
    zeSmartPointer<zeLightStateAttr> noLight = makeLightState(nullptr, true);
    const std::int32_t unit0 = manager->getAttrHandle(zeLightStateAttr::getClassMetaSafe());

    // A state without a light takes no unit, so the next push still gets unit 0. The second light
    // is pushed before the first to show that units follow use and not creation.
    manager->pushLightState(noLight, false);
    manager->pushLightState(secondOn, false);
    manager->pushLightState(firstOn, false);
    EXPECT_EQ(manager->getLightAttrHandle(secondOn), unit0);
    EXPECT_EQ(manager->getLightAttrHandle(firstOn), unit0 + 1);
    EXPECT_EQ(manager->getAttrHandleSafe(firstOn), unit0 + 1) << "a light state is stacked by its light";
    EXPECT_EQ(manager->getLightAttrHandle(noLight), -1);
    EXPECT_EQ(secondOn->getUnit(), 0) << "the device sees the light unit on the attribute";
    EXPECT_EQ(firstOn->getUnit(), 1);
    EXPECT_TRUE(manager->getLightState(first));
    EXPECT_EQ(snapshot(), (Emitted{secondOn, firstOn}));

    // Popping the state without a light must be as harmless as pushing it was.
    manager->popLightState(firstOn, false);
    manager->popLightState(noLight, false);
    EXPECT_FALSE(manager->getLightState(first)) << "the unit's default keeps its light off";
    const auto* unitDefault = static_cast<const zeLightStateAttr*>(defaultOf(unit0 + 1));
    EXPECT_EQ(unitDefault->getLight(), first.get());
    EXPECT_FALSE(unitDefault->getState());
    EXPECT_EQ(flush(), Emitted{secondOn}) << "unit 1 is back at the attribute last emitted";

    const zeNonRefCountedAttrList* lights = manager->_lightAttrAddrs;
    ASSERT_EQ(lights->getCount(), 2);
    // std::less gives a total order even for unrelated pointers, which the plain operator does not
    // promise.
    EXPECT_TRUE(std::less<const zeAttr*>()(lights->get(0), lights->get(1))) << "kept sorted by identity";

    manager->popLightState(secondOn, false);
    // Clearing the handles also takes the light out of the unit's default attribute, so the
    // default no longer refers to it.
    manager->clearLightHandles();
    EXPECT_EQ(unitDefault->getLight(), nullptr);
    EXPECT_FALSE(manager->getLightState(first));
    EXPECT_FALSE(manager->getLightState(nullptr));
}

TEST_F(zeAttrStackManagerTest, LightsBeyondTheLimitAreNotLitUntilTheNextFrame)
{
    std::vector<zeSmartPointer<zeLightStateAttr>> states;
    // One more than the 256 units: the state at index 255 gets the last unit and the one at 256
    // gets none.
    for (int i = 0; i < 257; ++i)
        states.push_back(makeLightState(zeLightAttr::_instantiateRef(), true));
    for (zeLightStateAttr* state : states)
        manager->pushLightState(state, false);
    EXPECT_TRUE(manager->getLightState(states[255]->getLight()));
    EXPECT_FALSE(manager->getLightState(states[256]->getLight()));
    EXPECT_EQ(manager->getLightAttrHandle(states[256]), -1);
    // The reverse order pops the state without a unit first, which must not disturb the stacks of
    // the others.
    for (auto state = states.rbegin(); state != states.rend(); ++state)
        manager->popLightState(*state, false);

    // Reset gives all units back, so the light that was refused before now gets the first one.
    manager->reset();
    manager->pushLightState(states[256], true);
    EXPECT_EQ(manager->getLightAttrHandle(states[256]), manager->getAttrHandle(zeLightStateAttr::getClassMetaSafe()));
    EXPECT_TRUE(manager->getLightState(states[256]->getLight()));
    manager->popLightState(states[256], true);
    EXPECT_FALSE(manager->getLightState(states[256]->getLight()));
}

TEST_F(zeAttrStackManagerTest, SimpleLightManagementQueuesTheOppositeStateOnPop)
{
    Core::zeRegistry* registry = Core::ArkCore::get()->getRegistry();
    // The value is read when a manager is created, so it is switched on just for that moment. It
    // is switched off again at once because the registry is shared with the other tests.
    ASSERT_TRUE(registry->setValue(Core::zeRegistry::kSceneGraphSection, "simpleLightManagementState", true));
    zeSmartPointer<zeAttrStackManager> simple = zeAttrStackManager::_instantiateRef();
    ASSERT_TRUE(registry->setValue(Core::zeRegistry::kSceneGraphSection, "simpleLightManagementState", false));
    ASSERT_TRUE(simple->getSimpleLightManagementState()) << "read when the manager is made";
    setUpManager(simple);

    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    // The pushed state is off, so the opposite state queued by its pop must be on.
    zeSmartPointer<zeLightStateAttr> off = makeLightState(light, false);
    simple->pushLightState(off, false);
    simple->pushAttr(textureA);
    simple->flushUpdateAttrs(scratch);
    EXPECT_EQ(contents(scratch), (Emitted{off, textureA})) << "queued light states come first";

    simple->popLightState(off, false);
    simple->flushUpdateAttrs(scratch);
    ASSERT_EQ(scratch->getCount(), 1);
    const auto* switchedBack = static_cast<const zeLightStateAttr*>(scratch->get(0));
    EXPECT_EQ(switchedBack->getLight(), light.get());
    EXPECT_TRUE(switchedBack->getState());
    // The queued state comes from a pool. One entry is in use until reset rewinds the index and
    // makes it free for the next frame, so the attribute has to be inspected before that.
    EXPECT_EQ(simple->_lightDisableAttrPool->getNextFreeIndex(), 1);
    simple->reset();
    EXPECT_EQ(simple->_lightDisableAttrPool->getNextFreeIndex(), 0);
}

} // namespace zeAttrStackManagerTest
