#pragma once

#include <cstdint>

namespace Qel::Apps {

/// A ceiling on the memory a model import may take, for as long as the object lives: a model can
/// make the importer allocate without bound (a few hundred bytes claiming billions of vertices),
/// and the command must fail with a clear message instead of taking the machine's memory.
///
/// The ceiling limits the process's address space to what it holds now plus `bytes`
/// (RLIMIT_AS), and notes when an allocation fails under it. Address sanitizers reserve far
/// more address space than any limit allows, so under them there is no ceiling.
class zeImportCeiling
{
public:
    explicit zeImportCeiling(std::uint64_t bytes);
    ~zeImportCeiling();
    zeImportCeiling(const zeImportCeiling&) = delete;
    zeImportCeiling& operator=(const zeImportCeiling&) = delete;

    /// True when an allocation failed while the ceiling was set.
    bool wasHit() const;
    /// False in builds with a sanitizer, where no ceiling is set.
    static bool isAvailable();

private:
    bool _set = false;
    std::uint64_t _oldSoft = 0;
    std::uint64_t _oldHard = 0;
};

} // namespace Qel::Apps
