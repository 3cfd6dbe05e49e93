#include "platform/core/zeMetaObject.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Core;

namespace zeObjectTest {

class zeTestThing : public zeObject
{
    ZE_OBJECT(zeTestThing, zeObject)

public:
    ZE_ENUM(Mode, kModeA = 1, kModeB = 4, kModeC)

#define zeTestThing_FIELDS(FIELD)                                                                       \
    FIELD(std::int32_t, count, .def(7))                                                                 \
    FIELD(float, weight, .def(0.5f))                                                                    \
    FIELD(Mode, mode, .def(kModeB))                                                                     \
    FIELD(zeStringRef, label, .def("thing"))                                                            \
    FIELD(std::uint8_t[3], codes)                                                                       \
    FIELD(zeSmartPointer<zeTestThing>, next)                                                            \
    FIELD(zeTestThing*, back)                                                                           \
    FIELD(zeMemoryRef<float>, samples)
    ZE_FIELDS(zeTestThing)
};

ZE_DEFINE_OBJECT(zeTestThing)
ZE_DEFINE_FIELDS(zeTestThing)

TEST(zeObject, DefaultsAndCount)
{
    zeTestThing* thing = zeTestThing::_instantiate();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->getRefCount(), 1);
    EXPECT_EQ(thing->_count, 7);
    EXPECT_EQ(thing->_weight, 0.5f);
    EXPECT_EQ(thing->_mode, zeTestThing::kModeB);
    EXPECT_STREQ(thing->_label.c_str(), "thing");
    EXPECT_EQ(zeTestThing::k_count->getIndex(), 0);
    EXPECT_EQ(zeTestThing::getClassMeta()->getFieldCount(), 8);
    EXPECT_EQ(zeTestThing::getModeMetaEnum()->getCount(), 3);
    EXPECT_STREQ(zeTestThing::getModeMetaEnum()->getValueName(2), "kModeC");
    EXPECT_EQ(zeTestThing::getModeMetaEnum()->getValue(2), 5);
    thing->decrementRefCount();
}

} // namespace zeObjectTest
