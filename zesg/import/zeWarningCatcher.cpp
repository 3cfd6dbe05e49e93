/*
 * Collects warnings in the innermost living catcher, so a failure message can quote their cause.
 * The shared pointer `active` names that catcher and `_outer` links to the one around it, so
 * catchers must end in reverse order of their creation.
 */
#include <zesg/import/zeWarningCatcher.h>

#include <zesg/platform/core/zeReportWarning.h>

namespace Qel::Import {

namespace {

zeWarningCatcher* active = nullptr;

} // namespace

zeWarningCatcher::zeWarningCatcher() : _outer(active), _previous(Core::zeSetWarningHandler(&collect))
{
    active = this;
}

zeWarningCatcher::~zeWarningCatcher()
{
    active = _outer;
    Core::zeSetWarningHandler(_previous);
    // The previous handler is back by now, so an enclosing catcher or the original handler gets
    // these texts.
    for (const std::string& warning : _warnings)
        Core::zeReportWarning("%s", warning.c_str());
}

std::string zeWarningCatcher::explainFailure(const std::string& path)
{
    if (_warnings.empty())
        return "";
    std::string first = _warnings.front();
    // With path "a/b", the warning "a/b: bad size" gives " (bad size)".
    if (first.rfind(path + ": ", 0) == 0)
        first.erase(0, path.size() + 2);
    _warnings.clear();
    return " (" + first + ")";
}

int zeWarningCatcher::collect(const char* text, const char*)
{
    active->_warnings.emplace_back(text);
    return Core::kZEWarningContinue;
}

} // namespace Qel::Import
