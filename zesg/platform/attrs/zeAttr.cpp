/*
 * Numbers the concrete attribute classes and gives zeAttr its base behaviour. Registering zeAttr
 * installs a callback, which appends a qualifying class to one shared list and stores its position
 * in the meta object. Constructing an attribute copies that position into the instance, so a class
 * must be registered before its attributes are made.
 */
#include <zesg/platform/attrs/zeAttr.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <vector>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeAttr)
ZE_DEFINE_FIELDS(zeAttr)
ZE_DEFINE_OBJECT(zeAttrList, zeAttr)
ZE_DEFINE_OBJECT(zeNonRefCountedAttrList, zeAttr)
ZE_DEFINE_OBJECT(zeAttrListList, zeAttrList)

namespace {

// The concrete attribute classes by class index. Class-wide: filled while classes register,
// emptied when zeAttr is unregistered.
std::vector<Core::zeMetaObject*>& attributeClasses()
{
    // Created on the first call, so classes can register before this file's own statics would be
    // initialized.
    static std::vector<Core::zeMetaObject*> classes;
    return classes;
}

void assignClassIndex(Core::zeMetaObject* meta)
{
    std::vector<Core::zeMetaObject*>& classes = attributeClasses();
    // A class that already has an index keeps it. The size limit makes 65534 the highest index,
    // which leaves 0xFFFF free to mean no class index.
    if (meta->isAbstract() || meta->attributeIndex >= 0 || !meta->isOfType(zeAttr::getClassMeta()) ||
        classes.size() > 0xFFFEu)
        return;
    meta->attributeIndex = static_cast<std::int32_t>(classes.size());
    classes.push_back(meta);
}

void forgetAttributeClasses()
{
    attributeClasses().clear();
}

} // namespace

void zeAttr::arkRegisterUser()
{
    getClassMeta()->registerClassDestructor(&forgetAttributeClasses);
    Core::zeMetaObject::registerClassRegistrationCallback(&assignClassIndex);
}

void zeAttr::userConstruct()
{
    zeVisualAttribute::userConstruct();
    // An attributeIndex of -1 becomes 0xFFFF here, the same value the member starts with.
    _classIndex = static_cast<std::uint16_t>(getMeta()->attributeIndex);
}

void zeAttr::setVisualContext(Gfx::zeVisualContext*) {}

std::int32_t zeAttr::getUnitCount(const Gfx::zeCapabilityManager*) const
{
    return 1;
}

void zeAttr::reset() {}

std::int32_t zeAttr::countUnits(const Gfx::zeCapabilityManager* capabilities, Gfx::ZE_GFX_CAPABILITY kind)
{
    return capabilities != nullptr ? capabilities->getUnitCount(kind) : 1;
}

std::int32_t zeAttr::getAttributeClassCount()
{
    return static_cast<std::int32_t>(attributeClasses().size());
}

Core::zeMetaObject* zeAttr::getAttributeClass(std::int32_t classIndex)
{
    const std::vector<Core::zeMetaObject*>& classes = attributeClasses();
    // The range check comes first because a class without an index passes a negative number.
    return classIndex >= 0 && classIndex < getAttributeClassCount() ? classes[static_cast<std::size_t>(classIndex)]
                                                                      : nullptr;
}

} // namespace Qel::Attrs
