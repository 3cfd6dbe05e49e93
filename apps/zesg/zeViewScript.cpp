/*
 * Turns the text of a viewer script into the list of steps the viewer later plays. parse cuts the
 * text at each ';' and hands the pieces to parseStep, which tries the bare words first and then
 * the "name=value" forms. The first piece that fits none of them ends the parse with a message, so
 * the steps are for use only when parse returns true.
 */
#include "apps/zesg/zeViewScript.h"

#include <algorithm>
#include <cstdio>

namespace Qel::Apps {

namespace {

/// More frames than any test or demonstration draws; a typo's 30000000 is refused.
constexpr std::int32_t kMostFrames = 100000;

/// The whole of `text` read by `format` into `values` (a trailing %n marks where it ended).
template <typename... Values>
bool readWhole(const std::string& text, const char* format, Values*... values)
{
    // %n is not counted as a value and is stored only when sscanf gets that far; "frames=3x"
    // leaves 8 here, short of its size 9.
    int end = -1;
    return std::sscanf(text.c_str(), format, values..., &end) == static_cast<int>(sizeof...(Values)) &&
           end == static_cast<int>(text.size());
}

} // namespace

bool zeViewScript::parse(const std::string& text, std::vector<zeViewStep>& steps, std::string& error)
{
    steps.clear();
    std::size_t start = 0;
    // With <= an empty text or a trailing ';' still yields an empty piece, which parseStep
    // refuses.
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string step = text.substr(start, end - start);
        zeViewStep parsed;
        if (!parseStep(step, parsed))
        {
            error = "bad script step \"" + step + "\" (frames=N, orbit=DX,DY, camera=N, pause or step)";
            return false;
        }
        steps.push_back(parsed);
        start = end + 1;
    }
    return true;
}

bool zeViewScript::parseStep(const std::string& step, zeViewStep& parsed)
{
    if (step == "pause" || step == "step")
    {
        parsed.kind = step == "pause" ? zeViewStep::kPause : zeViewStep::kStep;
        return true;
    }
    if (readWhole(step, "frames=%d%n", &parsed.count))
    {
        parsed.kind = zeViewStep::kFrames;
        return parsed.count > 0 && parsed.count <= kMostFrames;
    }
    if (readWhole(step, "camera=%d%n", &parsed.count))
    {
        parsed.kind = zeViewStep::kCamera;
        return parsed.count >= 0 && parsed.count <= 9;
    }
    parsed.kind = zeViewStep::kOrbit;
    return readWhole(step, "orbit=%d,%d%n", &parsed.x, &parsed.y);
}

} // namespace Qel::Apps
