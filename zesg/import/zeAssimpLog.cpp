#include <zesg/import/zeAssimpLog.h>

#include <assimp/DefaultLogger.hpp>
#include <assimp/LogStream.hpp>

#include <array>
#include <string_view>

namespace Qel::Import {

namespace {

/// Words of assimp's messages about input it dropped (faces with indices past the vertices).
constexpr std::array<std::string_view, 2> kDroppedInput = {"out-of-range", "out of range"};

bool tellsOfDroppedInput(std::string_view message)
{
    for (std::string_view words : kDroppedInput)
        if (message.find(words) != std::string_view::npos)
            return true;
    return false;
}

constexpr unsigned kSeverities = Assimp::Logger::Warn | Assimp::Logger::Err;

} // namespace

class zeAssimpLog::Stream : public Assimp::LogStream
{
public:
    explicit Stream(std::string& droppedInput) : _droppedInput(droppedInput) {}

    void write(const char* message) override
    {
        std::string_view text = message;
        // assimp prefixes a severity and thread ("Warn,  T0: ") and ends lines with a newline.
        if (const std::size_t colon = text.find(": "); colon != std::string_view::npos && colon < 16)
            text.remove_prefix(colon + 2);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        if (_droppedInput.empty() && tellsOfDroppedInput(text))
            _droppedInput = text;
    }

private:
    std::string& _droppedInput;
};

zeAssimpLog::zeAssimpLog() : _stream(new Stream(_droppedInput))
{
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    // The logger takes the stream over and deletes it when it is killed.
    Assimp::DefaultLogger::get()->attachStream(_stream, kSeverities);
}

zeAssimpLog::~zeAssimpLog()
{
    Assimp::DefaultLogger::kill();
}

} // namespace Qel::Import
