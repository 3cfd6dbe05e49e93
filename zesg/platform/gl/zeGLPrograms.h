#pragma once

#include <zesg/platform/math/zeVec4f.h>

#include <cstddef>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qel::Gfx {

/// The programmable stages: the bound vertex and pixel shader attributes run as one GLSL program
/// (either stage may be absent: the fixed stage then does its work).
///
/// A vertex shader's definition and a pixel shader's data are GLSL source text. Each pair of
/// texts is compiled and linked once and kept for the life of the context; a pair that does not
/// compile or link is reported once, with the compiler's log, and drawn without a program.
///
/// Constants reach the program as two uniform arrays, one entry per constant register: the
/// vertex shader constant attribute of unit i sets `zeVertexConstants[i]`, the pixel shader
/// constant attribute of unit i sets `zePixelConstants[i]` (vec4 each, kConstantCount
/// entries). A program declares the arrays it reads; a description file names a constant by
/// its register (the attribute's unit). Every call needs the OpenGL context current.
class zeGLPrograms
{
public:
    static constexpr std::int32_t kConstantCount = 32;
    static constexpr const char* kVertexConstants = "zeVertexConstants";
    static constexpr const char* kPixelConstants = "zePixelConstants";

    /// The vertex shader text bound now (empty: none) and whether the vertex stage runs it.
    void setVertexShader(std::string_view text);
    void setVertexProgrammable(bool on);
    /// The pixel shader text bound now (empty: none). The pixel stage runs it while the pixel
    /// shader state is on or the pixel pipeline is programmable.
    void setPixelShader(std::string_view text);
    void setPixelShaderState(bool on);
    void setPixelProgrammable(bool on);
    /// Sets a constant register; a register outside 0 .. kConstantCount − 1 is not kept.
    void setVertexConstant(std::int32_t index, const Math::zeVec4f& value);
    void setPixelConstant(std::int32_t index, const Math::zeVec4f& value);

    /// Uses the program of the stages that are programmable, building it the first time its
    /// texts meet; false, leaving the fixed stages, when no stage is programmable or the program
    /// failed.
    bool begin();
    /// Returns to the fixed stages.
    void end() const;
    /// Deletes every program (the context is closing).
    void close();
    /// How many programs were built (successfully or not) since the context opened.
    std::int32_t getProgramCount() const { return static_cast<std::int32_t>(_programs.size()); }

private:
    struct Program
    {
        std::string vertexText;
        std::string pixelText;
        std::uint32_t program = 0;
        std::int32_t vertexConstants = -1;
        std::int32_t pixelConstants = -1;
    };

    /// The index of the program of the current texts, built when new.
    std::size_t resolve();
    Program build(std::string_view vertexText, std::string_view pixelText) const;
    void upload(const Program& program) const;

    std::vector<Program> _programs;
    // Copies: the attributes may be gone before the next draw.
    std::string _vertexText;
    std::string _pixelText;
    bool _vertexOn = false;
    bool _pixelStateOn = false;
    bool _pixelModeOn = false;
    bool _dirty = true;
    std::size_t _current = 0;
    std::array<Math::zeVec4f, kConstantCount> _vertexConstants{};
    std::array<Math::zeVec4f, kConstantCount> _pixelConstants{};
};

} // namespace Qel::Gfx
