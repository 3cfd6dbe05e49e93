/*
 * Chooses, builds and runs the GLSL program for the shader texts bound at the moment. The setters
 * only record texts, switches and constants, and mark the choice stale in _dirty when a text or
 * switch really changes. begin() then has resolve() look the pair of texts up in _programs or
 * build it, makes the program current and uploads the constants; end() goes back to the fixed
 * stages after the draw. close() must run while the context is still current, as it deletes the
 * programs.
 */
#include <zesg/platform/gl/zeGLPrograms.h>

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

// upload() passes the address of the first x and lets OpenGL read on through all the registers, so
// padding inside zeVec4f would shift every later value.
static_assert(sizeof(Math::zeVec4f) == 4 * sizeof(float), "the constants are uploaded as one float array");

std::string logOf(GLuint object, bool program)
{
    GLint length = 0;
    (program ? glGetProgramiv : glGetShaderiv)(object, GL_INFO_LOG_LENGTH, &length);
    // OpenGL's length counts the closing null and is 0 when there is no log; at least one byte is
    // kept, and returning through c_str() cuts the text at the first null.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, length, nullptr, log.data());
    return log.c_str();
}

/// Compiles one stage; 0, with the log in `error`, when it does not compile.
GLuint compile(GLenum stage, std::string_view text, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    const GLchar* source = text.data();
    // The length is passed explicitly because a string_view need not end in a null.
    const auto length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    error = (stage == GL_VERTEX_SHADER ? "the vertex shader does not compile: " : "the pixel shader does not compile: ") +
            logOf(shader, false);
    glDeleteShader(shader);
    return 0;
}

void replace(std::string& kept, std::string_view text, bool& dirty)
{
    // Binding the same text again leaves the current choice valid, so begin() skips the search
    // through the programs.
    if (kept == text)
        return;
    kept.assign(text);
    dirty = true;
}

} // namespace

void zeGLPrograms::setVertexShader(std::string_view text)
{
    replace(_vertexText, text, _dirty);
}

void zeGLPrograms::setPixelShader(std::string_view text)
{
    replace(_pixelText, text, _dirty);
}

void zeGLPrograms::setVertexProgrammable(bool on)
{
    // The mark is or-ed in, so a change recorded earlier survives a call that changes nothing.
    _dirty |= on != _vertexOn;
    _vertexOn = on;
}

void zeGLPrograms::setPixelShaderState(bool on)
{
    _dirty |= on != _pixelStateOn;
    _pixelStateOn = on;
}

void zeGLPrograms::setPixelProgrammable(bool on)
{
    _dirty |= on != _pixelModeOn;
    _pixelModeOn = on;
}

void zeGLPrograms::setVertexConstant(std::int32_t index, const Math::zeVec4f& value)
{
    // Constants do not take part in choosing a program, so _dirty stays as it is; begin() uploads
    // them on each use.
    if (index >= 0 && index < kConstantCount)
        _vertexConstants[static_cast<std::size_t>(index)] = value;
}

void zeGLPrograms::setPixelConstant(std::int32_t index, const Math::zeVec4f& value)
{
    if (index >= 0 && index < kConstantCount)
        _pixelConstants[static_cast<std::size_t>(index)] = value;
}

zeGLPrograms::Program zeGLPrograms::build(std::string_view vertexText, std::string_view pixelText) const
{
    // The texts are stored even if the build fails: the entry with program 0 is what stops
    // resolve() from compiling and reporting the same pair again.
    Program built{std::string(vertexText), std::string(pixelText)};
    std::string error;
    const GLuint vertex = vertexText.empty() ? 0 : compile(GL_VERTEX_SHADER, vertexText, error);
    const GLuint pixel = pixelText.empty() || !error.empty() ? 0 : compile(GL_FRAGMENT_SHADER, pixelText, error);
    if (error.empty())
    {
        const GLuint program = glCreateProgram();
        for (GLuint shader : {vertex, pixel})
            if (shader != 0)
                glAttachShader(program, shader);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE)
            built.program = program;
        else
        {
            error = "the shader program does not link: " + logOf(program, true);
            glDeleteProgram(program);
        }
    }
    // The program keeps what it needs of its stages.
    for (GLuint shader : {vertex, pixel})
        if (shader != 0)
            glDeleteShader(shader);
    if (built.program == 0)
        Core::zeReportWarning("zeGLVisualContext: %s; what it shades is drawn by the fixed stages (reported once)",
                              error.c_str());
    else
    {
        // The location is −1 when the program has no such active uniform, and upload() then skips
        // that array.
        built.vertexConstants = glGetUniformLocation(built.program, kVertexConstants);
        built.pixelConstants = glGetUniformLocation(built.program, kPixelConstants);
    }
    return built;
}

std::size_t zeGLPrograms::resolve()
{
    // A stage that is off counts as empty text, so switching it off selects the pair with the
    // other text alone.
    const std::string_view vertex = _vertexOn ? std::string_view(_vertexText) : std::string_view();
    const std::string_view pixel = _pixelStateOn || _pixelModeOn ? std::string_view(_pixelText) : std::string_view();
    for (std::size_t i = 0; i < _programs.size(); ++i)
        if (_programs[i].vertexText == vertex && _programs[i].pixelText == pixel)
            return i;
    // An index is handed out rather than a pointer, since a later push_back may move the entries.
    _programs.push_back(build(vertex, pixel));
    return _programs.size() - 1;
}

void zeGLPrograms::upload(const Program& program) const
{
    if (program.vertexConstants >= 0)
        glUniform4fv(program.vertexConstants, kConstantCount, &_vertexConstants[0].x);
    if (program.pixelConstants >= 0)
        glUniform4fv(program.pixelConstants, kConstantCount, &_pixelConstants[0].x);
}

bool zeGLPrograms::begin()
{
    const bool vertex = _vertexOn && !_vertexText.empty();
    const bool pixel = (_pixelStateOn || _pixelModeOn) && !_pixelText.empty();
    if (!vertex && !pixel)
        return false;
    // When no stage is active the return above leaves _dirty set, so the choice is still made once
    // a stage comes on.
    if (_dirty)
    {
        _current = resolve();
        _dirty = false;
    }
    const Program& program = _programs[_current];
    if (program.program == 0)
        return false;
    // glUniform4fv writes to the program in use, so this has to come before upload().
    glUseProgram(program.program);
    upload(program);
    return true;
}

void zeGLPrograms::end() const
{
    glUseProgram(0);
}

void zeGLPrograms::close()
{
    for (const Program& program : _programs)
        if (program.program != 0)
            glDeleteProgram(program.program);
    _programs.clear();
    // _current now points into an empty list; the mark makes begin() resolve again before using
    // it.
    _dirty = true;
}

} // namespace Qel::Gfx
