#pragma once

#include <cstddef>

namespace Qel::Core {

/// Text output of the library (graph dumps and the like).
class zeOutput
{
public:
    /// Receives what is written to the standard output; tests install one to see what was printed.
    /// zeOutput never owns a sink.
    class Sink
    {
    public:
        virtual void write(const char* text, std::size_t length) = 0;
        virtual void flush() = 0;

    protected:
        ~Sink() = default;
    };

    /// Formats printf-style and writes the text to the standard output, which buffers it until
    /// flushStandardOut (or until the buffer is full).
    static void toStandardOut(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    /// Passes everything buffered on.
    static void flushStandardOut();
    /// Sends the standard output to `sink` (null: back to the process's standard output) and
    /// returns the sink it replaces. The sink must live until it is replaced.
    static Sink* setStandardOutSink(Sink* sink);
};

} // namespace Qel::Core
