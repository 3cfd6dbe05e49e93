#pragma once

#include <string>

namespace Qel::Import {

/// Listens to assimp's log while one import runs. assimp mends some damaged input on its own and
/// only says so in its log (faces naming vertices that do not exist are dropped with a
/// warning); the importer refuses such files instead of drawing less than the file describes,
/// so it asks this log whether assimp had to drop anything.
class zeAssimpLog
{
public:
    /// Starts listening (assimp has one log per process; the log lives as long as this object).
    zeAssimpLog();
    ~zeAssimpLog();
    zeAssimpLog(const zeAssimpLog&) = delete;
    zeAssimpLog& operator=(const zeAssimpLog&) = delete;

    /// The first warning or error that tells of input assimp dropped or could not use, or "".
    const std::string& getDroppedInput() const { return _droppedInput; }

private:
    class Stream;
    Stream* _stream;
    std::string _droppedInput;
};

} // namespace Qel::Import
