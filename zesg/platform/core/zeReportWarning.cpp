/*
 * Formats printf-style warnings and hands the text to one installed handler, whose answer goes
 * back to the caller. Reporting and handler installation share one state object: the current
 * handler and the set of silenced formats.
 */
#include <zesg/platform/core/zeReportWarning.h>

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace Qel::Core {

namespace {

int printWarning(const char* text, const char*)
{
    std::fprintf(stderr, "warning: %s\n", text);
    return kZEWarningContinue;
}

struct WarningState
{
    zeWarningHandler handler = printWarning;
    // Formats are compared by their text: the same literal may have several addresses.
    std::unordered_set<std::string_view> silenced;
};

WarningState& state()
{
    // Built on the first call, so warnings raised while other files' statics are being initialized
    // already find a handler.
    static WarningState warnings;
    return warnings;
}

} // namespace

int zeReportWarning(const char* format, ...)
{
    WarningState& warnings = state();
    if (warnings.silenced.count(format) != 0)
        return kZEWarningStopReporting;
    // vsnprintf cuts longer text to 1023 characters and a terminator, so a long argument shortens
    // the message instead of overrunning the buffer.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    int answer = warnings.handler(text, format);
    if (answer == kZEWarningStopReporting)
        warnings.silenced.insert(format);
    return answer;
}

zeWarningHandler zeSetWarningHandler(zeWarningHandler handler)
{
    WarningState& warnings = state();
    zeWarningHandler previous = warnings.handler;
    warnings.handler = handler != nullptr ? handler : printWarning;
    warnings.silenced.clear();
    return previous;
}

} // namespace Qel::Core
