/*
 * Hands the registration functions of the graphics layer's classes to the core registry in one
 * call, so that their meta objects can be found by name when a scene file is read. A fixed table
 * lists the functions and a loop passes them on in table order.
 */
#include <zesg/platform/gfx/libZEGfx.h>

#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/platform/gfx/zeClut.h>
#include <zesg/platform/gfx/zeDriverDatabase.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zePrimLengthArray.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gfx/zeTrackedElementList.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/gfx/zeVertexArray2.h>
#include <zesg/platform/gfx/zeVertexData.h>
#include <zesg/platform/gfx/zeVisualAttribute.h>
#include <zesg/platform/gfx/zeVisualContext.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>

namespace Qel::Gfx {

void zeArkRegisterForZEBFiles()
{
    // Holds only function addresses, so it is built at compile time and costs nothing per call. A
    // new class is covered by this call only once its function is added here.
    static constexpr Core::zeRegisterFunction classes[] = {
        &zeVisualAttribute::arkRegisterInternal,
        &zeVisualContext::arkRegisterInternal,
        &zeRecordingVisualContext::arkRegisterInternal,
        &zeCapabilityManager::arkRegisterInternal,
        &zeGenericCapabilityManager::arkRegisterInternal,
        &zeVisualContextCapabilityManager::arkRegisterInternal,
        &zeDriverDatabase::arkRegisterInternal,
        &zeClut::arkRegisterInternal,
        &zeImage::arkRegisterInternal,
        &zeImageList::arkRegisterInternal,
        &zeVertexArray::arkRegisterInternal,
        &zeVertexData::arkRegisterInternal,
        &zeVertexDataList::arkRegisterInternal,
        &zeVertexArray2::arkRegisterInternal,
        &zeIndexArray::arkRegisterInternal,
        &zePrimLengthArray::arkRegisterInternal,
        &zeTrackedElementList::arkRegisterInternal,
    };
    // The functions are not called directly here; the core receives each one and carries out the
    // registration.
    for (Core::zeRegisterFunction registerClass : classes)
        Core::zeArkRegister(registerClass);
}

} // namespace Qel::Gfx
