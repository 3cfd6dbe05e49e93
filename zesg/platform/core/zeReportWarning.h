#pragma once

namespace Qel::Core {

/// What the caller of zeReportWarning should do next.
enum zeWarningAnswer : int
{
    kZEWarningContinue = 0,
    kZEWarningStop = 1,         ///< stop what you are doing
    kZEWarningStopReporting = 2 ///< this warning is not reported again for the rest of the run
};

/// Receives every reported warning (the formatted text and its format) and answers it.
using zeWarningHandler = int (*)(const char* text, const char* format);

/// Reports a printf-style warning through the installed handler (by default: one line on the
/// standard error stream, answer 0). Once a handler answers 2 for a format, warnings with that
/// format are no longer reported and return 2 at once. Formats must outlive the run (literals).
int zeReportWarning(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Installs a handler (null: the default one) and returns the one it replaces. Installing a
/// handler also forgets the silenced formats.
zeWarningHandler zeSetWarningHandler(zeWarningHandler handler);

} // namespace Qel::Core
