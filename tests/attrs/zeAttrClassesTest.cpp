/*
 * Puts the concrete attribute classes through one common check, driven by a table of rows. A row
 * gives a class's registered name, the device limit that counts its units, what applying it
 * records, and a function that changes its state. The first test creates each listed class by
 * name, changes it, stores it and reads it back, and applies it to a recording context. The second
 * goes the other way, from the registry to the table, so a class registered without a row fails.
 * Both need the classes registered, which the fixture does once for the suite.
 */
#include <zesg/platform/attrs/libZEAttrs.h>
#include <zesg/platform/attrs/zeAlphaFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeBlendMatrixPaletteAttr.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeClipPlaneAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeColorMaskAttr.h>
#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthStateAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeEnableAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeMatrixAttr.h>
#include <zesg/platform/attrs/zeMipMapAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/attrs/zePixelPipelineModeAttr.h>
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureCubeAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureUnloadAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeVectorConstantAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>
#include "tests/gfx/zeGfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Qel;
using namespace Qel::Attrs;
using Math::zeMatrix44f;
using Math::zeVec3f;
using Math::zeVec4f;

namespace {

// Casts without a check, so T must be the class named in the row or one of its bases. Rows use a
// base where the setter lives there: zeEnableAttr for the on/off states, zeMatrixAttr for the
// plain matrices.
template <class T>
T& as(zeAttr* attribute)
{
    return *static_cast<T*>(attribute);
}

zeMatrix44f translation(float x, float y, float z)
{
    zeMatrix44f m;
    m.setTranslation({x, y, z});
    return m;
}

// A square RGB565 image made without source pixels: the buffer is null, so just format and size
// are given, and one pixel is then written by hand to give the image some content.
zeSmartPointer<Gfx::zeImage> makeImage(std::int32_t size)
{
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_RGB565, size, size);
    image->setPixel(0, 0, 0xFFFF0000u);
    return image;
}

// A texture with just image 0 filled, for the rows that need some texture to point at.
zeSmartPointer<zeTextureAttr> makeTexture()
{
    zeSmartPointer<zeTextureAttr> texture = zeTextureAttr::_instantiateRef();
    texture->setImage(makeImage(2), 0);
    return texture;
}

// One triangle in a vertex array of positions and colours.
void makeTriangle(zeGeometryAttr& geometry)
{
    // The array must have its size before vertices are set. Position 0 and the colours of vertices
    // 0 and 1 are not written here and stay as this call leaves them.
    geometry.configureVertexArray(Gfx::zeVertexFormat(5), 3, Gfx::ZE_GFX_USAGE_KEEP_DATA);
    geometry.setPosition(1, {1, 0, 0});
    geometry.setPosition(2, {0, 1, 0});
    geometry.setColor(2, 0xFF00FF00u);
    geometry.configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
}

// One triangle with a position stream.
void makeStreamTriangle(zeGeometryAttr2& geometry)
{
    geometry.configureVertexArray(3, 0);
    // The stream hands out its data as a general object. The unchecked cast relies on a position
    // stream keeping its values in a zeVec3fList.
    auto* positions = static_cast<Math::zeVec3fList*>(
        geometry.getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    positions->set(1, {1, 0, 0});
    positions->set(2, {0, 1, 0});
    geometry.configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
}

// The contents for the zeGeometrySetAttr row. The single entry is why that row expects one record.
zeSmartPointer<zeAttrList> listOfOneColor()
{
    zeSmartPointer<zeAttrList> list = zeAttrList::_instantiateRef();
    list->append(zeSmartPointer<zeColorAttr>(zeColorAttr::_instantiateRef()));
    return list;
}

using SetUp = void (*)(zeAttr*, Gfx::zeRecordingVisualContext*);

// One row of the table. The rows fill the fields by position, so a field added or moved here
// changes them all.
struct ClassCase
{
    // Must be the exact registered name: it is looked up with findType, and where the attribute
    // records itself the recorded text must begin with it.
    const char* name;
    std::int32_t unitKind; // the ZE_GFX_CAPABILITY its units follow, or -1 for one unit
    std::int32_t records;  // entries applying it adds to the record
    // False for the classes that stand for other contents, such as a display list; the test then
    // checks just the number of entries.
    bool recordsItself;    // the first entry is the attribute itself
    // A plain function pointer, so the lambdas in the table can capture nothing and get what they
    // need through the two arguments. At least one compared field must end up different from a new
    // object's, or the test fails the row.
    SetUp setUp;           // moves its state away from the defaults
};

// Negative, so it cannot be mistaken for a capability, whose values count up from 0.
#define ONE_UNIT -1
// Pastes the short name onto the enum's prefix: UNITS(LIGHTS) becomes
// Gfx::ZE_GFX_CAPABILITY_LIGHTS.
#define UNITS(kind) Gfx::ZE_GFX_CAPABILITY_##kind

// A new concrete attribute class needs a row here, or the second test fails. Some values also
// strain the storage: the -5,000,000,000 of zeTimeAttr is negative and needs more than 32 bits.
const ClassCase kClasses[] = {
    {"zeDisplayListAttr", ONE_UNIT, 2, false,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // The list records its contents and not itself: one colour and one time give the two
         // records this row expects.
         as<zeDisplayListAttr>(a).append(zeSmartPointer<zeColorAttr>(zeColorAttr::_instantiateRef()));
         as<zeDisplayListAttr>(a).append(zeSmartPointer<zeTimeAttr>(zeTimeAttr::_instantiateRef()));
     }},
    {"zeModelViewMatrixAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeMatrixAttr>(a).setMatrix(translation(1, 2, 3)); }},
    {"zeProjectionMatrixAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeProjectionMatrixAttr>(a).fitToSurface(60, 1, 100); }},
    {"zeTextureMatrixAttr", UNITS(TEXTURE_COORD_SETS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeTextureMatrixAttr>(a).setMatrix(translation(0.5f, 0, 0));
         as<zeTextureMatrixAttr>(a).setProjected(true);
     }},
    {"zeTexGenMatrixAttr", UNITS(TEXTURE_COORD_SETS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeMatrixAttr>(a).setMatrix(translation(0, 0, 2)); }},
    {"zeVertexBlendMatrixAttr", UNITS(VERTEX_BLEND_MATRICES), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeMatrixAttr>(a).setMatrix(translation(0, 4, 0)); }},
    {"zeVertexBlendMatrixListAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeVertexBlendMatrixListAttr>(a).setMatrixCount(2);
         as<zeVertexBlendMatrixListAttr>(a).setSkeletonTransform(translation(1, 0, 0), translation(-1, 0, 0));
     }},
    {"zeBlendMatricesAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // Makes room for indices 0 and 1, so it has to come before the write to index 1, the last
         // one.
         as<zeBlendMatricesAttr>(a).configure(2);
         as<zeBlendMatricesAttr>(a).setMatrix(1, translation(3, 3, 3));
     }},
    {"zeBlendMatrixPaletteAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // Three slots, of which the last, index 2, gets the value 7. That value is an index in
         // its own right and is not bound by the number of slots.
         as<zeBlendMatrixPaletteAttr>(a).configure(3);
         as<zeBlendMatrixPaletteAttr>(a).setIndex(2, 7);
     }},
    {"zeLightAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // A spot light, so that the cut-off angle has a meaning beside the position and the
         // attenuation.
         zeLightAttr& light = as<zeLightAttr>(a);
         light.setType(zeLightAttr::kSpot);
         light.setPosition({1, 2, 3});
         light.setCutOffAngle(30);
         light.setAttenuation(1, 0.5f, 0.25f);
     }},
    {"zeLightStateAttr", UNITS(LIGHTS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // This attribute refers to another object, so the row covers a linked light as well as a
         // plain flag.
         zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
         light->setType(zeLightAttr::kPoint);
         as<zeLightStateAttr>(a).setLight(light);
         as<zeLightStateAttr>(a).setState(false);
     }},
    {"zeLightingStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeMaterialAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeMaterialAttr>(a).setDiffuse({1, 0, 0, 1});
         as<zeMaterialAttr>(a).setShininess(20);
     }},
    {"zeTextureAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // Image 1 is half the size of image 0, 1 × 1 after 2 × 2, as successive mipmap levels
         // have to be.
         as<zeTextureAttr>(a).setImage(makeImage(2), 0);
         as<zeTextureAttr>(a).setImage(makeImage(1), 1);
         as<zeTextureAttr>(a).setWrapU(zeTextureAttr::kClamp);
     }},
    {"zeTextureCubeAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // Just one of the cube's six faces gets an image; the row does not need a complete cube.
         as<zeTextureCubeAttr>(a).setCubeImage(makeImage(2), zeTextureCubeAttr::kNegativeZ);
         as<zeTextureCubeAttr>(a).setMinFilter(zeTextureAttr::kNearest);
     }},
    {"zeTextureBindAttr", UNITS(TEXTURE_IMAGE_UNITS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeTextureBindAttr>(a).setTexture(makeTexture()); }},
    {"zeTextureFunctionAttr", UNITS(TEXTURE_UNITS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeTextureFunctionAttr>(a).setFunction(zeTextureFunctionAttr::kAddSigned);
         // The complement is a flag joined to the source with a bitwise or, so a single argument
         // value carries both.
         as<zeTextureFunctionAttr>(a).setArgument(
             zeTextureFunctionAttr::kColorArgument2,
             Gfx::ZE_GFX_TEXTURE_ARGUMENT_DIFFUSE | Gfx::ZE_GFX_TEXTURE_ARGUMENT_COMPLEMENT);
     }},
    {"zeTextureCoordSourceAttr", UNITS(TEXTURE_UNITS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeTextureCoordSourceAttr>(a).setSource(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE_SPHERE_MAP);
         as<zeTextureCoordSourceAttr>(a).setCoordSet(2);
     }},
    {"zeTextureStateAttr", UNITS(TEXTURE_UNITS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeTextureMatrixStateAttr", UNITS(TEXTURE_COORD_SETS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeTextureUnloadAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeTextureUnloadAttr>(a).setTexture(makeTexture()); }},
    {"zeMipMapAttr", UNITS(TEXTURE_UNITS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeMipMapAttr>(a).setFilter(zeMipMapAttr::kMipMapLinear);
         as<zeMipMapAttr>(a).setLevelBias(-0.5f);
     }},
    {"zeBlendStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeBlendFunctionAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeBlendFunctionAttr>(a).setSourceFactor(ZE_ATTR_BLEND_ONE);
         as<zeBlendFunctionAttr>(a).setDestinationFactor(ZE_ATTR_BLEND_ONE);
     }},
    {"zeAlphaStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeAlphaFunctionAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeAlphaFunctionAttr>(a).setFunction(ZE_ATTR_COMPARE_GREATER_EQUAL);
         as<zeAlphaFunctionAttr>(a).setReference(0.5f);
     }},
    {"zeDepthStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // This row is about the depth test; writing depth is a separate class with its own row
         // below.
         as<zeDepthStateAttr>(a).setEnable(false);
         as<zeDepthStateAttr>(a).setFunction(ZE_ATTR_COMPARE_ALWAYS);
     }},
    {"zeDepthWriteStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(false); }},
    {"zeCullFaceAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeCullFaceAttr>(a).setMode(zeCullFaceAttr::kCullFront); }},
    {"zeStencilStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeStencilFunctionAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         zeStencilFunctionAttr& stencil = as<zeStencilFunctionAttr>(a);
         // A row passes when any one field differs from a new object's, so a setter that happens
         // to repeat a default does no harm as long as another one changes something.
         stencil.setReference(0);
         stencil.setFunction(ZE_ATTR_COMPARE_EQUAL);
         stencil.setOperations(ZE_ATTR_STENCIL_KEEP, ZE_ATTR_STENCIL_INCREMENT, ZE_ATTR_STENCIL_INCREMENT);
     }},
    {"zeColorMaskAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeColorMaskAttr>(a).setMask(true, false, true, false); }},
    {"zeColorAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeColorAttr>(a).setColor({0.5f, 0.25f, 0, 1}); }},
    {"zeClearAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeClearAttr>(a).setColor({0, 0, 1, 1});
         as<zeClearAttr>(a).setBuffers(zeClearAttr::kClearDepth);
         as<zeClearAttr>(a).setRectangle(1, 2, 3, 4);
     }},
    {"zeViewportAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeViewportAttr>(a).setRectangle(8, 8, 100, 50);
         as<zeViewportAttr>(a).setDepthRange(0.25f, 0.75f);
     }},
    {"zeClippingStateAttr", UNITS(CLIP_PLANES), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeClipPlaneAttr", UNITS(CLIP_PLANES), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeClipPlaneAttr>(a).setPlane({0, 1, 0, -2}); }},
    {"zeNormalizeNormalsStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeMatrixOptStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(false); }},
    {"zeVertexBlendStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zeVertexPipelineModeAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeVertexPipelineModeAttr>(a).setMode(ZE_ATTR_PIPELINE_PROGRAMMABLE);
     }},
    {"zePixelPipelineModeAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zePixelPipelineModeAttr>(a).setMode(ZE_ATTR_PIPELINE_PROGRAMMABLE);
     }},
    {"zeTimeAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeTimeAttr>(a).setTime(-5'000'000'000LL); }},
    {"zeVectorConstantAttr", UNITS(VERTEX_SHADER_CONSTANTS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeVectorConstantAttr>(a).setVector({1, 2, 3, 4}); }},
    {"zeRenderDestinationAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeRenderDestinationAttr>(a).setTexture(makeTexture());
         // Width and height differ, so storing or reading them the wrong way round would show.
         as<zeRenderDestinationAttr>(a).setSize(128, 64);
         as<zeRenderDestinationAttr>(a).setDepthBuffer(false);
     }},
    {"zeSetRenderDestinationAttr", UNITS(RENDER_DESTINATIONS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeSetRenderDestinationAttr>(a).setRenderDestination(
             zeSmartPointer<zeRenderDestinationAttr>(zeRenderDestinationAttr::_instantiateRef()));
     }},
    {"zeCopyRenderDestinationAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         as<zeCopyRenderDestinationAttr>(a).setRenderDestinationAttr(
             zeSmartPointer<zeRenderDestinationAttr>(zeRenderDestinationAttr::_instantiateRef()));
         // With the destination above, the attribute now refers to three objects of different
         // classes, and one round trip covers all three links.
         as<zeCopyRenderDestinationAttr>(a).setTexture(makeTexture());
         as<zeCopyRenderDestinationAttr>(a).setImage(makeImage(4));
     }},
    {"zeVertexShaderAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // The array includes the closing null, so sizeof gives 15 bytes for 14 characters and the
         // null is passed along with the source.
         const char source[] = "void main() {}";
         as<zeVertexShaderAttr>(a).setBinaryDefinition(source, sizeof(source));
         // The list is reached through its getter and changed in place, so the row covers a nested
         // list besides the source bytes.
         as<zeVertexShaderAttr>(a).getTrackedElements()->append({Gfx::ZE_GFX_TRACKED_MODEL_VIEW_PROJECTION, 0, 4});
     }},
    {"zeVertexShaderBindAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // The shader stays empty: this row is about the link to it, and the bind attribute is
         // recorded whether or not there is code behind it.
         zeSmartPointer<zeVertexShaderAttr> shader = zeVertexShaderAttr::_instantiateRef();
         as<zeVertexShaderBindAttr>(a).setShader(shader);
     }},
    {"zePixelShaderAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // Five bytes do not fill a whole number of 32-bit words, so a length rounded to words
         // would be noticed.
         const std::uint8_t code[] = {1, 2, 3, 4, 5};
         as<zePixelShaderAttr>(a).setShaderData(code, sizeof(code));
     }},
    {"zePixelShaderBindAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         zeSmartPointer<zePixelShaderAttr> shader = zePixelShaderAttr::_instantiateRef();
         as<zePixelShaderBindAttr>(a).setShader(shader);
     }},
    {"zePixelShaderStateAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeEnableAttr>(a).setEnable(true); }},
    {"zePixelShaderConstantAttr", UNITS(PIXEL_SHADER_CONSTANTS), 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zePixelShaderConstantAttr>(a).setVector({0, 0, 0, 0.5f}); }},
    {"zeGeometryAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { makeTriangle(as<zeGeometryAttr>(a)); }},
    {"zeGeometryAttr2", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { makeStreamTriangle(as<zeGeometryAttr2>(a)); }},
    {"zeMorphedGeometryAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         // A morphed geometry is also a zeGeometryAttr2, so the same helper gives it its base
         // triangle.
         makeStreamTriangle(as<zeMorphedGeometryAttr>(a));
         zeSmartPointer<zeMorphData> morph = zeMorphData::_instantiateRef();
         zeSmartPointer<Math::zeVec3fList> target = Math::zeVec3fList::_instantiateRef();
         // One entry for each of the base triangle's three vertices, so the two must change
         // together. Entry 0 alone is then given a value.
         target->setCount(3);
         target->set(0, {0, 0, 1});
         morph->appendTarget(target);
         as<zeMorphedGeometryAttr>(a).getMorphList()->append(morph);
     }},
    {"zePatchAttr", ONE_UNIT, 1, true,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) {
         zeSmartPointer<Gfx::zeVertexArray> points = Gfx::zeVertexArray::_instantiateRef();
         points->configure(Gfx::zeVertexFormat::kPositions, 16, 0);
         // Index 15 is the last of the 16 points, so a copy that stopped short would lose this
         // value.
         points->setPosition(15, {3, 3, 0});
         as<zePatchAttr>(a).setVertexArray(points);
         as<zePatchAttr>(a).configurePatches(zePatchAttr::kRectangle, 3, 1);
         as<zePatchAttr>(a).setSegments(4);
     }},
    {"zeGeometrySetAttr", ONE_UNIT, 1, false,
     [](zeAttr* a, Gfx::zeRecordingVisualContext*) { as<zeGeometrySetAttr>(a).setGeometryAttrList(listOfOneColor()); }},
    {"zeRenderListAttr", ONE_UNIT, 1, false,
     [](zeAttr* a, Gfx::zeRecordingVisualContext* context) {
         // The one set-up that uses the context. What is applied between beginRenderList and
         // endRenderList goes into the list, here one colour, and the attribute is then given the
         // handle together with the context that issued it.
         const std::int32_t handle = context->createRenderList();
         context->beginRenderList(handle);
         zeSmartPointer<zeColorAttr> color = zeColorAttr::_instantiateRef();
         color->apply(context);
         context->endRenderList();
         as<zeRenderListAttr>(a).setRenderList(context, handle);
     }},
};

// Gives each test its own recording context and a capability manager that takes its limits from
// that context, so no real device is needed.
class zeAttrClassesTest : public ::testing::Test
{
protected:
    // Runs once, before the suite's first test. A class has to be registered before findType can
    // find it by name or the registry can list it.
    static void SetUpTestSuite() { libZEAttrs_arkRegister(); }

    void SetUp() override
    {
        // Each capability gets a count of its own, 100 for kind 0, 101 for kind 1 and so on. An
        // attribute that asks for the wrong limit then returns a number that cannot pass for the
        // right one.
        for (std::int32_t kind = 0; kind < Gfx::kZECapabilityKindCount; ++kind)
            context->setUnitCount(static_cast<Gfx::ZE_GFX_CAPABILITY>(kind), 100 + kind);
        // Comes after the counts are set, so the manager sees them whether it reads them now or
        // later.
        capabilities->setVisualContext(context);
    }

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Gfx::zeVisualContextCapabilityManager> capabilities =
        Gfx::zeVisualContextCapabilityManager::_instantiateRef();
};

// Takes each row from creation by name to being applied. The order matters: unit and state are set
// before storing, so that there is something to bring back, and the record is cleared just before
// the attribute is applied.
TEST_F(zeAttrClassesTest, EveryClassIsCreatedIndexedStoredAndApplied)
{
    for (const ClassCase& c : kClasses)
    {
        // Adds the class name to any failure below, since all rows run through the same lines.
        SCOPED_TRACE(c.name);
        Core::zeMetaObject* meta = Core::zeMetaObject::findType(c.name);
        // A failed ASSERT ends the whole test, so the rows after a missing class are not run. A
        // failed EXPECT lets the remaining rows go on.
        ASSERT_NE(meta, nullptr);
        zeSmartPointer<Core::zeObject> object = meta->createInstanceRef();
        // The smart pointer above keeps the instance alive; this plain pointer is good until the
        // end of the pass through the loop.
        zeAttr* attribute = zeAttr::dynamicCast(object.get());
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->getClassIndex(), meta->attributeIndex);
        // Closes the circle: the line above goes from class to index, this one from the index back
        // to the class.
        EXPECT_EQ(zeAttr::getAttributeClass(attribute->getClassIndex()), meta);
        EXPECT_EQ(attribute->getUnit(), 0);
        // With a unitKind of 4, for example, the count must be 104, as given out in SetUp; a row
        // marked ONE_UNIT must report 1.
        EXPECT_EQ(attribute->getUnitCount(capabilities), c.unitKind < 0 ? 1 : 100 + c.unitKind);

        zeSmartPointer<Core::zeObject> fresh = meta->createInstanceRef();
        // Both objects get unit 3, so the difference looked for below has to come from the row's
        // set-up and not from the unit.
        static_cast<zeAttr*>(fresh.get())->setUnit(3);
        attribute->setUnit(3);
        c.setUp(attribute, context);
        // Gives the round trip its worth: a state equal to the defaults would seem to come back
        // even if none of it had been stored.
        EXPECT_FALSE(attribute->isAlikeShallow(fresh)) << "the set-up changes nothing";

        // The result is built from the stored form, so it is compared by class, unit and stored
        // fields and not by address.
        zeSmartPointer<zeAttr> read = Qel::Test::roundTrip(attribute);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getMeta(), meta);
        EXPECT_EQ(read->getClassIndex(), attribute->getClassIndex());
        // Unit 3 must survive even for the classes that report a single unit: the unit number is
        // kept as set and not cut down to the count.
        EXPECT_EQ(read->getUnit(), 3);
        EXPECT_TRUE(Qel::Test::persistentFieldsAlike(read, attribute));

        // All rows share one context, and the zeRenderListAttr set-up applies a colour to it, so
        // earlier entries must go before this row's are counted.
        context->clearRecord();
        attribute->apply(context);
        EXPECT_EQ(context->getRecordCount(), c.records);
        if (c.recordsItself)
        {
            EXPECT_EQ(context->getRecordedAttribute(0), attribute);
            // A search from the back that starts at position 0 can match there alone, so this
            // tests a prefix: zeColorAttr must give text that begins with "zeColorAttr _unit=3 ".
            // The space after the 3 keeps a unit such as 30 from passing.
            EXPECT_EQ(context->getRecordText().rfind(std::string(c.name) + " _unit=3 ", 0), 0u);
        }
    }
}

// Dense means that each number from 0 up to the count minus 1 leads to a class that holds that
// same number, with no gaps and no abstract classes.
TEST_F(zeAttrClassesTest, TheTableCoversEveryAttributeClassAndIndicesAreDense)
{
    // Being a set, it counts a class listed twice as one: the test finds missing rows, not
    // repeated ones.
    std::set<std::string> listed;
    for (const ClassCase& c : kClasses)
        listed.insert(c.name);
    for (std::int32_t index = 0; index < zeAttr::getAttributeClassCount(); ++index)
    {
        Core::zeMetaObject* meta = zeAttr::getAttributeClass(index);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->attributeIndex, index);
        EXPECT_FALSE(meta->isAbstract());
        // Compares the first six characters, the length of "zeTest". Classes with that prefix pass
        // without a row, though their indices are still checked above.
        if (std::strncmp(meta->getName(), "zeTest", 6) != 0)
        {
            EXPECT_EQ(listed.count(meta->getName()), 1u) << meta->getName() << " has no row";
        }
    }
    // -1 means that a class has no index, so the loop above, which starts at 0, does not reach
    // these: the common base, the shared base of the on/off attributes, and the list class.
    EXPECT_EQ(zeAttr::getClassMeta()->attributeIndex, -1);
    EXPECT_EQ(zeEnableAttr::getClassMeta()->attributeIndex, -1);
    EXPECT_EQ(zeAttrList::getClassMeta()->attributeIndex, -1);
}

} // namespace
