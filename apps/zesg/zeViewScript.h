#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Apps {

/// One step of a viewer script: what a user's hands would do between frames.
struct zeViewStep
{
    enum Kind
    {
        kFrames, ///< draw `count` frames, the clock 1/30 s further after each (unless paused)
        kOrbit,  ///< drag the orbit by `x`, `y` pixels
        kCamera, ///< look through the file's camera `count` (from 1; 0: the orbit), as its key
        kPause,  ///< stop or restart the clock, as the space bar
        kStep,   ///< move the clock on by 1/30 s, as the '.' key
    };
    Kind kind = kFrames;
    std::int32_t count = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// The script `zesg view --script` plays instead of reading the mouse and the keys, so that
/// the window can be driven where nobody sits at it (the tests under Xvfb): steps separated by
/// ';', each "frames=N", "orbit=DX,DY", "camera=N", "pause" or "step".
class zeViewScript
{
public:
    /// The steps of `text`; false with what is wrong in `error` (an empty script is wrong too:
    /// it would draw nothing).
    static bool parse(const std::string& text, std::vector<zeViewStep>& steps, std::string& error);

private:
    static bool parseStep(const std::string& step, zeViewStep& parsed);
};

} // namespace Qel::Apps
