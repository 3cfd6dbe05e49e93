#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/utils/zeDataPump.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Sg {

/// The passes of a simple shader. Pass i pushes the attributes of push list i, draws the nodes of
/// child list i (null: the shader's own children) and pops the attributes of pop list i. The pass
/// count is the count of push lists; the data pumps animate values the passes use.
///
/// The accessors that take a pass index need an index below getPassCount(); setters answer
/// kFailure for one outside the lists.
class zeShaderData : public Core::zeObject
{
    ZE_OBJECT(zeShaderData, Core::zeObject)

public:
    /// Sets the count of the push, pop and child lists to `count`; new entries are null.
    virtual zeResult setPassCount(std::int32_t count);
    /// Appends a pass; false when out of memory (the lists are then left as they were).
    virtual bool appendPass(Attrs::zeAttrList* push, Attrs::zeAttrList* pop, zeNodeList* children);
    /// Empties the three lists and drops the data pumps.
    virtual void removeAll();

    zeResult setPushList(std::int32_t pass, Attrs::zeAttrList* list) { return _attrPushLists->set(pass, list); }
    zeResult setPopList(std::int32_t pass, Attrs::zeAttrList* list) { return _attrPopLists->set(pass, list); }
    zeResult setChildList(std::int32_t pass, zeNodeList* list) { return _childLists->set(pass, list); }
    Attrs::zeAttrList* getPushList(std::int32_t pass) const { return _attrPushLists->get(pass); }
    /// Null for a pass beyond the pop lists (a damaged file may hold fewer).
    Attrs::zeAttrList* getPopList(std::int32_t pass) const;
    /// Null for a pass without its own child list.
    zeNodeList* getChildList(std::int32_t pass) const;
    std::int32_t getPassCount() const { return _attrPushLists != nullptr ? _attrPushLists->getCount() : 0; }
    void setDataPumps(Utils::zeDataPumpInfo* pumps) { _dataPumps = pumps; }
    Utils::zeDataPumpInfo* getDataPumps() const { return _dataPumps.get(); }

    /// Gives a file's data one child list entry per pass (all null when the counts differ).
    void postFileRead() override;

#define zeShaderData_FIELDS(FIELD)                                                                      \
    FIELD(zeSmartPointer<Attrs::zeAttrListList>, attrPushLists, .construct())                           \
    FIELD(zeSmartPointer<Attrs::zeAttrListList>, attrPopLists, .construct())                            \
    FIELD(zeSmartPointer<Utils::zeDataPumpInfo>, dataPumps)                                             \
    FIELD(zeSmartPointer<zeNodeListList>, childLists, .construct())
    ZE_FIELDS(zeShaderData)
};

} // namespace Qel::Sg
