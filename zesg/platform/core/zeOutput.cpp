/*
 * Formats printf-style text and hands it to the sink that `currentSink` points to, at first the
 * process's stdout. Writing and flushing share that pointer, and swapping it does not flush the
 * sink being replaced.
 */
#include <zesg/platform/core/zeOutput.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Qel::Core {

namespace {

class StandardOutSink : public zeOutput::Sink
{
public:
    void write(const char* text, std::size_t length) override { std::fwrite(text, 1, length, stdout); }
    void flush() override { std::fflush(stdout); }
};

// Constant-initialised and trivially destroyed, so output works from any static constructor or
// destructor.
constinit StandardOutSink standardOut;
constinit zeOutput::Sink* currentSink = &standardOut;

void writeFormatted(zeOutput::Sink& sink, const char* format, va_list arguments)
{
    char text[1024];
    va_list again;
    // The first vsnprintf uses up `arguments`, so a second pass needs its own copy.
    va_copy(again, arguments);
    int length = std::vsnprintf(text, sizeof(text), format, arguments);
    // Up to 1023 characters fit beside the terminator; 1024 or more take the second pass. A
    // negative length is a formatting error and writes nothing.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof(text))
    {
        sink.write(text, static_cast<std::size_t>(length));
    }
    else if (length >= 0)
    {
        std::string longText(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(longText.data(), longText.size() + 1, format, again);
        sink.write(longText.data(), longText.size());
    }
    va_end(again);
}

} // namespace

void zeOutput::toStandardOut(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted(*currentSink, format, arguments);
    va_end(arguments);
}

void zeOutput::flushStandardOut()
{
    currentSink->flush();
}

zeOutput::Sink* zeOutput::setStandardOutSink(Sink* sink)
{
    Sink* previous = currentSink;
    // Null maps to the built-in sink, so `currentSink` is never null.
    currentSink = sink != nullptr ? sink : &standardOut;
    return previous;
}

} // namespace Qel::Core
