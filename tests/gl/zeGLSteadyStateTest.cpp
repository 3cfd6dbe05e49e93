// Drawing a frame the context drew before allocates nothing: arrays, textures and programs are
// on the device, caches and lists have their room. This program counts every heap allocation,
// so it runs on its own.

#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/attrs/zePixelShaderAttr.h>
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/attrs/zeVectorConstantAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/attrs/zeVertexShaderAttr.h>
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>
#include "tests/gl/zeGLTestSupport.h"
#include "tests/support/zeAllocationCounter.h"
#include "tests/support/zeWarningCollector.h"

#include <vector>

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace zeGLSteadyStateTest {

// The object comes back in its initial state. The frame below also applies untouched ones, such as
// a zeSetRenderDestinationAttr that was given no destination.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// Works for attribute classes that have setEnable; the caller chooses on or off, because the frame
// needs both forms.
template <class T>
zeSmartPointer<T> enabled(bool on)
{
    zeSmartPointer<T> attribute = make<T>();
    attribute->setEnable(on);
    return attribute;
}

zeSmartPointer<zeTextureAttr> makeTexture()
{
    zeSmartPointer<Gfx::zeImage> image = make<Gfx::zeImage>();
    // No source pixels are passed. The test counts allocations and never reads the picture back,
    // so the texels' values do not matter.
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_RGB565, 8, 8);
    zeSmartPointer<zeTextureAttr> texture = make<zeTextureAttr>();
    texture->setImage(image, 0);
    return texture;
}

// One triangle with positions and a single texture coordinate set, without colours or normals.
// Vertex 0 keeps whatever configureVertexArray gave it.
zeSmartPointer<zeGeometryAttr> makeTextured()
{
    zeSmartPointer<zeGeometryAttr> geometry = make<zeGeometryAttr>();
    geometry->configureVertexArray(Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions).withTextureCoordSetCount(1), 3,
                                   0);
    geometry->setPosition(1, {1, 0, 0});
    geometry->setPosition(2, {0, 1, 0});
    geometry->setTextureCoord(2, 0, {1, 1});
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    return geometry;
}

// Builds a triangle whose position array is added by hand, then hangs one morph target on it. The
// weight of 0.5 lies between no effect and full effect, so the target takes part in the result.
zeSmartPointer<zeMorphedGeometryAttr> makeMorphed()
{
    zeSmartPointer<zeMorphedGeometryAttr> geometry = make<zeMorphedGeometryAttr>();
    geometry->configureVertexArray(3, 0);
    // The cast is unchecked: it relies on position data being held as a zeVec3fList.
    auto* positions = static_cast<Math::zeVec3fList*>(
        geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    positions->set(1, {0.5f, 0, 0});
    positions->set(2, {0, 0.5f, 0});
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    zeSmartPointer<Math::zeVec3fList> target = make<Math::zeVec3fList>();
    // The target needs one entry for each vertex, so this count must follow the 3 given to
    // configureVertexArray.
    for (int i = 0; i < 3; ++i)
        target->append({0.1f, 0, 0});
    zeSmartPointer<zeMorphData> morph = make<zeMorphData>();
    morph->appendTarget(target);
    morph->setActiveWeightCount(1);
    morph->setActiveWeight(0, 0.5f, 0);
    geometry->getMorphList()->append(morph);
    return geometry;
}

// One triangle with normals and a single blend index per vertex. It has to be drawn after a
// palette that holds each matrix its indices name.
zeSmartPointer<zeGeometryAttr> makeSkinned()
{
    zeSmartPointer<zeGeometryAttr> geometry = make<zeGeometryAttr>();
    geometry->configureVertexArray(
        Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals).withBlendIndexCount(1), 3,
        0);
    geometry->setPosition(1, {-0.5f, 0, 0});
    geometry->setPosition(2, {0, -0.5f, 0});
    // Vertex 2 names matrix 1 in its only index slot, which is why the test configures its palette
    // with two matrices.
    geometry->getVertexArray()->setBlendIndex(2, 0, 1);
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    return geometry;
}

/// A vertex and a pixel shader reading one constant each, both bound, their constants and the
/// programmable stages switched on.
std::vector<zeSmartPointer<zeAttr>> programmedState()
{
    // GLSL 1.20 still offers ftransform(), so the position comes from the current matrices, with
    // constant 0 added to it.
    static const char kVertex[] = "#version 120\nuniform vec4 zeVertexConstants[32];\n"
                                  "void main() { gl_Position = ftransform() + zeVertexConstants[0]; }\n";
    // The colour is constant 0 alone; vertex colours and textures play no part in it.
    static const char kPixel[] = "#version 120\nuniform vec4 zePixelConstants[32];\n"
                                 "void main() { gl_FragColor = zePixelConstants[0]; }\n";
    zeSmartPointer<zeVertexShaderAttr> vertex = make<zeVertexShaderAttr>();
    // sizeof counts the terminating zero of the literal, which is not part of the source, so one
    // is taken off here and for the pixel shader.
    vertex->setBinaryDefinition(kVertex, sizeof(kVertex) - 1);
    zeSmartPointer<zeVertexShaderBindAttr> vertexBind = make<zeVertexShaderBindAttr>();
    vertexBind->setShader(vertex);
    zeSmartPointer<zePixelShaderAttr> pixel = make<zePixelShaderAttr>();
    pixel->setShaderData(kPixel, sizeof(kPixel) - 1);
    zeSmartPointer<zePixelShaderBindAttr> pixelBind = make<zePixelShaderBindAttr>();
    pixelBind->setShader(pixel);
    zeSmartPointer<zeVertexPipelineModeAttr> programmable = make<zeVertexPipelineModeAttr>();
    programmable->setMode(ZE_ATTR_PIPELINE_PROGRAMMABLE);
    // The shaders are not in the returned list themselves; they reach the context through the bind
    // attributes. Both constant attributes keep their initial contents, since no colour is
    // checked.
    return {vertexBind, pixelBind, make<zeVectorConstantAttr>(), make<zePixelShaderConstantAttr>(),
            enabled<zePixelShaderStateAttr>(true), programmable};
}

class zeGLSteadyStateTest : public zeGLTest
{
};

// Builds one display list that touches many kinds of attribute, applies it until nothing is new to
// the context, then counts allocations over one further pass.
TEST_F(zeGLSteadyStateTest, AFrameDrawnBeforeAllocatesNothing)
{
    zeWarningCollector warnings;
    zeSmartPointer<zeLightAttr> light = make<zeLightAttr>();
    zeSmartPointer<zeLightStateAttr> lightOn = make<zeLightStateAttr>();
    lightOn->setLight(light);
    zeSmartPointer<zeTextureBindAttr> bind = make<zeTextureBindAttr>();
    bind->setTexture(makeTexture());
    zeSmartPointer<zeBlendMatricesAttr> palette = make<zeBlendMatricesAttr>();
    palette->configure(2);
    // makeSquare gives six unindexed vertices. Three 32-bit indices and a primitive count of one
    // then replace its two triangles, leaving the first triangle, vertices 0, 1 and 2.
    zeSmartPointer<zeGeometryAttr> indexed = makeSquare(-1, -1, 0, 0, 0, kRed);
    indexed->configureIndexArray(3, 0, Gfx::ZE_GFX_INDEX_32);
    indexed->getIndexArray()->setIndex(1, 1);
    indexed->getIndexArray()->setIndex(2, 2);
    indexed->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 0);
    // What is applied between begin and end goes into the render list. The geometry set further
    // down draws it through this handle.
    const std::int32_t list = context->createRenderList();
    context->beginRenderList(list);
    makeSquare(0, 0, 1, 1, 0.5f, kGreen)->apply(context);
    context->endRenderList();
    zeSmartPointer<zeRenderDestinationAttr> destination = make<zeRenderDestinationAttr>();
    // The texture has no image of its own: the frame renders into it at 16 × 16, and the copy
    // below is given the same texture.
    destination->setTexture(make<zeTextureAttr>());
    destination->setSize(16, 16);
    zeSmartPointer<zeSetRenderDestinationAttr> toTexture = make<zeSetRenderDestinationAttr>();
    toTexture->setRenderDestination(destination);
    zeSmartPointer<zeCopyRenderDestinationAttr> copy = make<zeCopyRenderDestinationAttr>();
    copy->setTexture(destination->getTexture());
    copy->setImage(make<Gfx::zeImage>());
    zeSmartPointer<zeGeometrySetAttr> geometrySet = make<zeGeometrySetAttr>();
    geometrySet->setRenderListHandle(list);
    geometrySet->setRenderListMode(zeGeometrySetAttr::kDrawRenderList);
    geometrySet->setVisualContext(context);

    // Order matters. The copy follows the square drawn into the texture, the palette precedes the
    // skinned geometry, and lighting and texturing go off before the shaders come in. Temporaries
    // made in the braces live until makeList has returned, by which time they have been appended.
    const zeSmartPointer<zeDisplayListAttr> frame = makeList(
        {toTexture, makeSquare(-1, -1, 1, 1, 0, kBlue), make<zeSetRenderDestinationAttr>(), copy,
         make<zeProjectionMatrixAttr>(), make<zeModelViewMatrixAttr>(), make<zeTimeAttr>(), light, lightOn,
         enabled<zeLightingStateAttr>(true), make<zeMaterialAttr>(), bind, enabled<zeTextureStateAttr>(true),
         make<zeTextureFunctionAttr>(), makeTextured(), indexed, enabled<zeBlendStateAttr>(true),
         makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0x80FFFFFF), makeMorphed(), palette, makeSkinned(), geometrySet,
         enabled<zeLightingStateAttr>(false), enabled<zeTextureStateAttr>(false), make<zeLightStateAttr>()});
    for (const zeSmartPointer<zeAttr>& attribute : programmedState())
        frame->append(attribute);
    // This square is the drawing that runs both shaders; without it they would only be bound.
    frame->append(makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0.25f, kRed));
    // The programmable stages are left again because the next pass starts from the state this one
    // ends in. Blending stays on, so from the second pass onwards the frame begins with it
    // enabled.
    frame->append(enabled<zePixelShaderStateAttr>(false));
    frame->append(make<zeVertexPipelineModeAttr>());
    // A clear waits for the next drawing, so each pass after the first starts with the one its
    // predecessor left.
    frame->append(clear);
    // The first pass does the one-time work. The next two start from the state the frame itself
    // leaves, as the counted pass does.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        frame->apply(context);
    // The count is zeroed before counting starts, and counting stops before EXPECT_EQ, so that
    // only allocations made during apply can show up.
    Qel::Test::zeAllocationCount = 0;
    Qel::Test::zeCountAllocations = true;
    frame->apply(context);
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // The set was given the context and the handle of a list made in it, so it is reset while the
    // fixture's context still exists.
    geometrySet->reset();
}

} // namespace zeGLSteadyStateTest
