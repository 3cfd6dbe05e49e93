#pragma once

#include <string>
#include <vector>

namespace Qel::Import {

/// Holds back the warnings reported while it lives, so that a failure can give its cause in its
/// one message. Warnings of work that went well are reported after all when the catcher ends.
class zeWarningCatcher
{
public:
    zeWarningCatcher();
    ~zeWarningCatcher();
    zeWarningCatcher(const zeWarningCatcher&) = delete;
    zeWarningCatcher& operator=(const zeWarningCatcher&) = delete;

    /// What went wrong with `path`, for its failure message: " (first warning)" without the
    /// "PATH: " the warning may start with, or "" when nothing was reported. The warnings are
    /// not reported again.
    std::string explainFailure(const std::string& path);

private:
    static int collect(const char* text, const char* format);

    std::vector<std::string> _warnings;
    zeWarningCatcher* _outer;
    int (*_previous)(const char*, const char*);
};

} // namespace Qel::Import
