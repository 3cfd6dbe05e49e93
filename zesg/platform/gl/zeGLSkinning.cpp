/*
 * Skins vertices by generating a GLSL 1.20 vertex program and feeding it blend matrices from a
 * client-side array. Opening tries ever smaller matrix counts until one compiles and links, then
 * sizes the array to match, so the array's length is the capacity the setters clamp to. Setters
 * only change client memory; begin picks the influence count for the vertex format, sends flags,
 * lights and matrices to the program and leaves it in use until end. Drawing therefore belongs
 * between begin and end, and a matrix set after begin is not seen before the next begin.
 */
#include <zesg/platform/gl/zeGLSkinning.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

// Bounds for the search in open: it starts no higher than the first and gives up once halving
// falls below the second.
constexpr std::int32_t kMaxMatrices = 256;
constexpr std::int32_t kMinMatrices = 16;
// Uniform vectors left for the state the program reads (lights, material, matrices).
constexpr std::int32_t kReservedVectors = 160;

// The body stops inside main, without its closing brace, because sourceOf appends the texture
// coordinate lines and the brace. MATRICES and LIGHTS come from defines placed ahead of it.
// Indices arrive as floats, so they are rounded and then clamped into the matrix array. When the
// last weight is implied it is 1 minus the earlier ones: with three influences and weights 0.5 and
// 0.3, the third gets 0.2.
const char* const kProgramBody = R"(
uniform mat4 blendMatrices[MATRICES];
uniform int influences;
uniform bool lastWeightImplied;
uniform bool indexed;
uniform bool lighting;
uniform bool colorMaterial;
uniform bool lightOn[LIGHTS];
attribute vec4 blendWeights;
attribute vec4 blendIndices;

mat4 blendMatrix(int k)
{
    float index = indexed ? floor(blendIndices[k] + 0.5) : float(k);
    return blendMatrices[int(clamp(index, 0.0, float(MATRICES - 1)))];
}

float blendWeight(int k)
{
    if (!lastWeightImplied || k != influences - 1)
        return blendWeights[k];
    float rest = 1.0;
    for (int j = 0; j < 3; ++j)
        if (j < k)
            rest -= blendWeights[j];
    return rest;
}

void addLight(int i, vec3 eye, vec3 normal, vec4 reflectance, inout vec4 color, inout vec4 specular)
{
    vec3 toLight = gl_LightSource[i].position.xyz;
    float attenuation = 1.0;
    if (gl_LightSource[i].position.w != 0.0)
    {
        toLight = toLight / gl_LightSource[i].position.w - eye;
        float d = length(toLight);
        attenuation = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * d +
                             gl_LightSource[i].quadraticAttenuation * d * d);
        if (gl_LightSource[i].spotCutoff <= 90.0)
        {
            float cosine = dot(normalize(-toLight), normalize(gl_LightSource[i].spotDirection));
            float falloff = pow(max(cosine, 0.0), gl_LightSource[i].spotExponent);
            attenuation *= cosine < gl_LightSource[i].spotCosCutoff ? 0.0 : falloff;
        }
    }
    toLight = normalize(toLight);
    float diffuse = max(dot(normal, toLight), 0.0);
    color += attenuation * (gl_LightSource[i].ambient * gl_FrontMaterial.ambient +
                            diffuse * gl_LightSource[i].diffuse * reflectance);
    if (diffuse <= 0.0)
        return;
    float facing = max(dot(normal, normalize(toLight - normalize(eye))), 0.0);
    float highlight = gl_FrontMaterial.shininess > 0.0 ? pow(facing, gl_FrontMaterial.shininess) : 1.0;
    specular += attenuation * highlight * gl_LightSource[i].specular * gl_FrontMaterial.specular;
}

void shade(vec4 eye, vec3 normal)
{
    gl_FrontSecondaryColor = vec4(0.0);
    if (!lighting)
    {
        gl_FrontColor = gl_Color;
        return;
    }
    vec4 reflectance = colorMaterial ? gl_Color : gl_FrontMaterial.diffuse;
    vec4 color = gl_FrontMaterial.emission + gl_LightModel.ambient * gl_FrontMaterial.ambient;
    vec4 specular = vec4(0.0);
    for (int i = 0; i < LIGHTS; ++i)
        if (lightOn[i])
            addLight(i, eye.xyz / eye.w, normal, reflectance, color, specular);
    gl_FrontColor = vec4(color.rgb, reflectance.a);
    gl_FrontSecondaryColor = vec4(specular.rgb, 0.0);
}

void main()
{
    vec4 position = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int k = 0; k < 4; ++k)
    {
        if (k >= influences)
            break;
        mat4 m = blendMatrix(k);
        float w = blendWeight(k);
        position += w * (m * gl_Vertex);
        normal += w * (mat3(m[0].xyz, m[1].xyz, m[2].xyz) * gl_Normal);
    }
    vec4 eye = gl_ModelViewMatrix * position;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_ClipVertex = eye;
    shade(eye, normalize(gl_NormalMatrix * normal));
)";

/// The program's source: the body above with its sizes and one line per coordinate unit.
std::string sourceOf(std::int32_t capacity, std::int32_t lightCount, std::int32_t coordUnitCount)
{
    // The version line has to precede everything else in the source. LIGHTS is at least 1 because
    // GLSL does not allow an array of size zero; open sizes _lightFlags by the same rule, so the
    // two lengths agree.
    std::string source = "#version 120\n#define MATRICES " + std::to_string(capacity) + "\n#define LIGHTS " +
                         std::to_string(std::max(lightCount, 1)) + "\n" + kProgramBody;
    // GLSL 1.20 offers the incoming coordinates as separately named attributes, not as an array,
    // so a shader loop could not reach them and the lines are written out per unit. Unit 1 yields
    // gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord1.
    for (std::int32_t unit = 0; unit < coordUnitCount; ++unit)
    {
        const std::string u = std::to_string(unit);
        source += "    gl_TexCoord[" + u + "] = gl_TextureMatrix[" + u + "] * gl_MultiTexCoord" + u + ";\n";
    }
    // This brace closes the main function that kProgramBody leaves open.
    return source + "}\n";
}

// Shaders and programs have separate but identically shaped query functions, so the flag selects
// which pair is called; it has to match the kind of object passed.
std::string logOf(GLuint object, bool program)
{
    GLint length = 0;
    (program ? glGetProgramiv : glGetShaderiv)(object, GL_INFO_LOG_LENGTH, &length);
    // OpenGL reports a length that includes the terminating zero, or 0 when there is no log.
    // Keeping at least one zero character makes the result a valid empty text in that case.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, length, nullptr, log.data());
    // Going through c_str cuts the text at its terminator, so the padding zeros do not end up in
    // the message.
    return log.c_str();
}

} // namespace

bool zeGLSkinning::open(std::int32_t lightCount, std::int32_t coordUnitCount, std::string& error)
{
    GLint components = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    // Four components make a vector and four vectors a matrix. With 4096 components that is 1024
    // vectors, 864 after the reserve, hence 216 matrices; failed builds then try 108, 54 and 27,
    // and stop because 13 is below the minimum.
    std::int32_t capacity = std::min(kMaxMatrices, (components / 4 - kReservedVectors) / 4);
    // Drivers count the state uniforms differently: halve until the program fits.
    for (; capacity >= kMinMatrices; capacity /= 2)
        if (build(capacity, lightCount, coordUnitCount, error))
            break;
    // build stores a program only on success, so zero here means that no size worked. The matrix
    // array has not been sized at this point.
    if (_program == 0)
        return false;
    // From here on getCapacity reports this size, which must equal the MATRICES the program was
    // built with, or uploads could run past the uniform array.
    _matrices.assign(static_cast<std::size_t>(capacity), Math::zeMatrix44f::kIdentity);
    _lightFlags.assign(static_cast<std::size_t>(std::max(lightCount, 1)), 0);
    locateUniforms();
    glUseProgram(_program);
    // Uniforms are zero after linking, and a zero matrix would collapse vertices to the origin.
    // Sending identities for the full capacity once lets begin upload just the leading _used
    // matrices later. The program must be in use for this, since glUniform calls act on the
    // current program.
    uploadMatrices(capacity);
    glUseProgram(0);
    return true;
}

// Makes one attempt at a given capacity. A failed attempt deletes what it created and leaves
// _program alone, so open can simply try again with a smaller number. The error text of a failed
// attempt stays in place when a later one succeeds, so it means something only when open returns
// false.
bool zeGLSkinning::build(std::int32_t capacity, std::int32_t lightCount, std::int32_t coordUnitCount,
                         std::string& error)
{
    const std::string source = sourceOf(capacity, lightCount, coordUnitCount);
    const GLchar* text = source.c_str();
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        error = "the vertex blending program does not compile: " + logOf(shader, false);
        glDeleteShader(shader);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    // Attribute locations take effect at link time, so both bindings have to come before
    // glLinkProgram.
    glBindAttribLocation(program, kWeightLocation, "blendWeights");
    glBindAttribLocation(program, kIndexLocation, "blendIndices");
    glLinkProgram(program);
    // OpenGL defers the deletion while the shader is attached, so it goes away together with the
    // program on either path below.
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        error = "the vertex blending program does not link: " + logOf(program, true);
        glDeleteProgram(program);
        return false;
    }
    _program = program;
    return true;
}

// Locations are fixed by linking, so they are looked up once per program. A uniform the linker
// dropped gives -1, which glUniform calls silently ignore.
void zeGLSkinning::locateUniforms()
{
    _matricesLocation = glGetUniformLocation(_program, "blendMatrices");
    _influencesLocation = glGetUniformLocation(_program, "influences");
    _impliedLocation = glGetUniformLocation(_program, "lastWeightImplied");
    _indexedLocation = glGetUniformLocation(_program, "indexed");
    _lightingLocation = glGetUniformLocation(_program, "lighting");
    _colorMaterialLocation = glGetUniformLocation(_program, "colorMaterial");
    _lightsOnLocation = glGetUniformLocation(_program, "lightOn");
}

void zeGLSkinning::close()
{
    if (_program != 0)
        glDeleteProgram(_program);
    _program = 0;
    // Emptying the array brings the capacity to 0, so matrices set after closing are dropped
    // instead of stored.
    _matrices.clear();
    _lightFlags.clear();
    _used = 0;
    _paletteCount = 0;
    _blending = false;
    _programmable = false;
}

void zeGLSkinning::setMatrix(std::int32_t index, const Math::zeMatrix44f& matrix)
{
    if (index < 0 || index >= getCapacity())
        return;
    _matrices[static_cast<std::size_t>(index)] = matrix;
    // _used is a high-water mark that falls back only in close. Setting index 5 first makes it 6,
    // so begin also sends matrices 0 to 4, which are still identities if nobody set them.
    _used = std::max(_used, index + 1);
}

void zeGLSkinning::setPalette(const Math::zeMatrix44f* matrices, std::int32_t count)
{
    // The count is kept as given, before clamping, because appliesTo asks only whether it is above
    // zero. A count of 0 ends palette blending but leaves the stored matrices as they were.
    _paletteCount = count;
    const std::int32_t copied = std::min(count, getCapacity());
    // The inner limit turns a negative count into an empty range instead of an end before the
    // start.
    std::copy(matrices, matrices + std::max(copied, 0), _matrices.begin());
    _used = std::max(_used, copied);
}

void zeGLSkinning::setPalette(const Utils::zeNonRefCountedMatrixObjectList& matrices)
{
    _paletteCount = matrices.getCount();
    const std::int32_t copied = std::min(_paletteCount, getCapacity());
    for (std::int32_t i = 0; i < copied; ++i)
    {
        const Utils::zeMatrixObject* matrix = matrices.get(i);
        // A null entry becomes the identity, so it does not keep the matrix of an earlier palette
        // and vertices bound to it are left unmoved.
        _matrices[static_cast<std::size_t>(i)] = matrix != nullptr ? matrix->getMatrix() : Math::zeMatrix44f::kIdentity;
    }
    _used = std::max(_used, copied);
}

bool zeGLSkinning::appliesTo(zeVertexFormat format) const
{
    // The three switches are independent: emptying the palette does not stop blending that one of
    // the other two keeps on.
    const bool on = _blending || _programmable || _paletteCount > 0;
    return on && (format.getBlendWeightCount() > 0 || format.getBlendIndexCount() > 0);
}

bool zeGLSkinning::begin(zeVertexFormat format, bool lighting, bool colorsAreMaterial, const zeGLLights& lights)
{
    if (_program == 0)
        return false;
    const std::int32_t weights = format.getBlendWeightCount();
    const std::int32_t indices = format.getBlendIndexCount();
    // With indices, the larger of the two counts decides: 3 weights and 4 indices make 4
    // influences, the last weight being implied. Without indices, 2 weights make 2 influences that
    // use matrices 0 and 1. Anything beyond four is cut off.
    const std::int32_t influences = std::min(indices > 0 ? std::max(weights, indices) : weights, kMaxInfluences);
    glUseProgram(_program);
    glUniform1i(_influencesLocation, influences);
    // Four weights already cover every influence the program takes, so nothing is implied then,
    // even if the format has more indices.
    glUniform1i(_impliedLocation, indices > weights && weights < kMaxInfluences ? 1 : 0);
    glUniform1i(_indexedLocation, indices > 0 ? 1 : 0);
    glUniform1i(_lightingLocation, lighting ? 1 : 0);
    glUniform1i(_colorMaterialLocation, colorsAreMaterial ? 1 : 0);
    // The flags are gathered anew on each begin, since lights may be switched between draws.
    // Integers serve because glUniform1iv may set boolean uniforms.
    for (std::size_t i = 0; i < _lightFlags.size(); ++i)
        _lightFlags[i] = lights.isOn(static_cast<std::int32_t>(i)) ? 1 : 0;
    glUniform1iv(_lightsOnLocation, static_cast<GLsizei>(_lightFlags.size()), _lightFlags.data());
    uploadMatrices(_used);
    return true;
}

void zeGLSkinning::uploadMatrices(std::int32_t count) const
{
    // Row-vector matrices read as column-major are the transposes the program multiplies by.
    if (count > 0)
        glUniformMatrix4fv(_matricesLocation, count, GL_FALSE, _matrices.front().m);
}

void zeGLSkinning::end() const
{
    glUseProgram(0);
}

} // namespace Qel::Gfx
