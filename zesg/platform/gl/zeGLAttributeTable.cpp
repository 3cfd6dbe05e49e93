/*
 * Routes an attribute to a handler through an array indexed by class index, so the walk up the
 * class hierarchy happens once per class and not per attribute. dispatch() calls extend() when an
 * index lies past the array; extend() resolves the new classes from the installed list and grows
 * the counts and warning flags in step.
 */
#include <zesg/platform/gl/zeGLAttributeTable.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>

namespace Qel::Gfx {

void zeGLAttributeTable::install(const Core::zeMetaObject* attrClass, Handler handler)
{
    if (_handlers.empty())
        _installed.push_back({attrClass, handler});
}

zeGLAttributeTable::Handler zeGLAttributeTable::resolve(const Core::zeMetaObject* attrClass) const
{
    // Nearest class first, so a derived class's own handler beats its base's. An entry with a null
    // handler also ends the search, which keeps an ignored class from inheriting one.
    for (; attrClass != nullptr; attrClass = attrClass->getParent())
        for (const Installed& installed : _installed)
            if (installed.attrClass == attrClass)
                return installed.handler;
    return nullptr;
}

void zeGLAttributeTable::extend()
{
    const std::int32_t count = Attrs::zeAttr::getAttributeClassCount();
    for (auto index = static_cast<std::int32_t>(_handlers.size()); index < count; ++index)
        _handlers.push_back(resolve(Attrs::zeAttr::getAttributeClass(index)));
    _counts.resize(_handlers.size(), 0);
    _warned.resize(_handlers.size(), false);
}

void zeGLAttributeTable::dispatch(zeGLState& state, Attrs::zeAttr& attribute)
{
    const std::int32_t index = attribute.getClassIndex();
    if (index >= static_cast<std::int32_t>(_handlers.size()))
        extend();
    // Still out of range: the index belongs to no registered class, so nothing is counted.
    if (index >= static_cast<std::int32_t>(_handlers.size()))
        return;
    // Counted before the handler is looked up, so ignored attributes count too.
    ++_counts[static_cast<std::size_t>(index)];
    ++_total;
    if (const Handler handler = _handlers[static_cast<std::size_t>(index)])
        handler(state, attribute);
    else
        warnIgnored(index);
}

void zeGLAttributeTable::warnIgnored(std::int32_t classIndex)
{
    if (_warned[static_cast<std::size_t>(classIndex)])
        return;
    _warned[static_cast<std::size_t>(classIndex)] = true;
    Core::zeReportWarning("zeGLVisualContext: %s has no meaning on this device; its attributes are ignored",
                          Attrs::zeAttr::getAttributeClass(classIndex)->getName());
}

std::int64_t zeGLAttributeTable::getCount(std::int32_t classIndex) const
{
    return classIndex >= 0 && classIndex < static_cast<std::int32_t>(_counts.size())
               ? _counts[static_cast<std::size_t>(classIndex)]
               : 0;
}

void zeGLAttributeTable::resetCounts()
{
    std::fill(_counts.begin(), _counts.end(), 0);
    _total = 0;
}

} // namespace Qel::Gfx
