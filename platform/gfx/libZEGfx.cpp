/*
 * Hands the graphics library's classes to the object system. One table lists the registration
 * functions and one loop passes them to Core::zeArkRegister() from front to back, so the table's
 * order is the order of registration. zeArkRegisterForZEBFiles() in namespace Sg calls this
 * between the math and attribute libraries.
 */
#include "platform/gfx/libZEGfx.h"

#include "platform/gfx/zeCapabilityManager.h"
#include "platform/gfx/zeClut.h"
#include "platform/gfx/zeGenericCapabilityManager.h"
#include "platform/gfx/zeImage.h"
#include "platform/gfx/zeIndexArray.h"
#include "platform/gfx/zePrimLengthArray.h"
#include "platform/gfx/zeRecordingVisualContext.h"
#include "platform/gfx/zeTrackedElementList.h"
#include "platform/gfx/zeVertexArray.h"
#include "platform/gfx/zeVertexArray2.h"
#include "platform/gfx/zeVertexData.h"
#include "platform/gfx/zeVisualAttribute.h"
#include "platform/gfx/zeVisualContext.h"
#include "platform/gfx/zeVisualContextCapabilityManager.h"

namespace Qel::Gfx {

void zeArkRegisterForZEBFiles()
{
    // Built at compile time, so repeated calls set nothing up. A class left out of this table is
    // not registered by this function.
    static constexpr Core::zeRegisterFunction classes[] = {
        &zeVisualAttribute::arkRegisterInternal,
        &zeVisualContext::arkRegisterInternal,
        &zeRecordingVisualContext::arkRegisterInternal,
        &zeCapabilityManager::arkRegisterInternal,
        &zeGenericCapabilityManager::arkRegisterInternal,
        &zeVisualContextCapabilityManager::arkRegisterInternal,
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
    // The table holds arkRegisterInternal functions, which go through Core::zeArkRegister() and
    // are not called here directly.
    for (Core::zeRegisterFunction registerClass : classes)
        Core::zeArkRegister(registerClass);
}

} // namespace Qel::Gfx
