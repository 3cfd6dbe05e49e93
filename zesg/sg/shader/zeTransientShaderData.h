#pragma once

#include <zesg/sg/shader/zeShaderData.h>

namespace Qel::Sg {

/// The pass data of a shader built at run time: the fields of zeShaderData, none of them written
/// to files (the lists are still constructed with their owner).
class zeTransientShaderData : public zeShaderData
{
    ZE_OBJECT(zeTransientShaderData, zeShaderData)

public:
    /// Replaces the four inherited fields by copies that are not persistent.
    static void arkRegisterUser();
};

} // namespace Qel::Sg
