/*
 * Checks formatted output through a replaceable sink: the fixture installs one that records text
 * and counts flushes, and the tests compare the record.
 */
#include <zesg/platform/core/zeOutput.h>

#include <gtest/gtest.h>

#include <string>

using namespace Qel::Core;

namespace zeOutputTest {

class RecordingSink : public zeOutput::Sink
{
public:
    void write(const char* text, std::size_t length) override { written.append(text, length); }
    void flush() override { ++flushes; }

    std::string written;
    int flushes = 0;
};

class zeOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { zeOutput::setStandardOutSink(&sink); }
    // The sink is a member of the fixture, so it must be uninstalled before it is destroyed or
    // later output would go through a dangling pointer.
    void TearDown() override { zeOutput::setStandardOutSink(nullptr); }

    RecordingSink sink;
};

TEST_F(zeOutputTest, FormatsIntoTheInstalledSink)
{
    zeOutput::toStandardOut("%s has %d children\n", "root", 3);
    EXPECT_EQ(sink.written, "root has 3 children\n");
    EXPECT_EQ(sink.flushes, 0);
    zeOutput::flushStandardOut();
    EXPECT_EQ(sink.flushes, 1);

    // With its brackets the text has 5002 characters, which shows that long output is not cut at a
    // smaller buffer.
    std::string longText(5000, 'x');
    sink.written.clear();
    zeOutput::toStandardOut("[%s]", longText.c_str());
    EXPECT_EQ(sink.written, "[" + longText + "]");
}

TEST_F(zeOutputTest, NullSinkRestoresTheStandardOutput)
{
    // Installing a sink returns the one it replaces.
    EXPECT_EQ(zeOutput::setStandardOutSink(nullptr), &sink);
    zeOutput::Sink* standardOut = zeOutput::setStandardOutSink(&sink);
    EXPECT_NE(standardOut, nullptr);
    EXPECT_NE(standardOut, &sink);
    EXPECT_EQ(zeOutput::setStandardOutSink(standardOut), &sink);
    zeOutput::toStandardOut("%s", "");
    EXPECT_TRUE(sink.written.empty());
}

} // namespace zeOutputTest
