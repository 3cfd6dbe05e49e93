#pragma once

#include <zesg/platform/core/zeReportWarning.h>

#include <string>
#include <vector>

namespace Qel::Test {

/// Collects the warnings reported while it lives, instead of letting them be printed.
class zeWarningCollector
{
public:
    zeWarningCollector() : _outer(active())
    {
        active() = this;
        _previous = Core::zeSetWarningHandler(&collect);
    }
    ~zeWarningCollector()
    {
        Core::zeSetWarningHandler(_previous);
        active() = _outer;
    }
    zeWarningCollector(const zeWarningCollector&) = delete;
    zeWarningCollector& operator=(const zeWarningCollector&) = delete;

    /// The first warning collected, or "" (for test messages).
    std::string first() const { return warnings.empty() ? std::string() : warnings.front(); }

    std::vector<std::string> warnings;

private:
    static zeWarningCollector*& active()
    {
        static zeWarningCollector* current = nullptr;
        return current;
    }
    static int collect(const char* text, const char*)
    {
        active()->warnings.emplace_back(text);
        return Core::kZEWarningContinue;
    }

    zeWarningCollector* _outer;
    Core::zeWarningHandler _previous = nullptr;
};

} // namespace Qel::Test
