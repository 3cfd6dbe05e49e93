#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

class zeGLState;

/// How the OpenGL context handles each attribute class: a plain array of handler functions
/// indexed by the attribute class index. Handlers are installed for classes; a class without a
/// handler of its own takes its nearest base class's, and one without any (or with a null
/// handler: no meaning on the device) is ignored with one warning. The array is filled for the
/// classes registered when the first attribute arrives and extended once for classes registered
/// later. The table also counts the attributes it dispatched, per class.
class zeGLAttributeTable
{
public:
    using Handler = void (*)(zeGLState& state, Attrs::zeAttr& attribute);

    /// Installs `handler` (null: ignored) for `attrClass` and the classes derived from it that
    /// have none of their own. Installing after the first dispatch has no effect.
    void install(const Core::zeMetaObject* attrClass, Handler handler);
    /// Installs `Apply` for attributes of class `Attribute`.
    template <class Attribute, void (*Apply)(zeGLState&, Attribute&)>
    void install()
    {
        install(Attribute::getClassMetaSafe(),
                [](zeGLState& state, Attrs::zeAttr& attribute) { Apply(state, static_cast<Attribute&>(attribute)); });
    }
    /// Marks `Attribute` as having no meaning on the device.
    template <class Attribute>
    void ignore()
    {
        install(Attribute::getClassMetaSafe(), nullptr);
    }

    /// Hands `attribute` to its class's handler and counts it.
    void dispatch(zeGLState& state, Attrs::zeAttr& attribute);

    /// The attributes of class `classIndex` dispatched since the counts were last reset.
    std::int64_t getCount(std::int32_t classIndex) const;
    /// All attributes dispatched since then.
    std::int64_t getTotalCount() const { return _total; }
    void resetCounts();

private:
    struct Installed
    {
        const Core::zeMetaObject* attrClass;
        Handler handler;
    };

    /// Fills the entries of classes registered since the last call.
    void extend();
    /// The handler of the nearest class from `attrClass` up that has one installed.
    Handler resolve(const Core::zeMetaObject* attrClass) const;
    void warnIgnored(std::int32_t classIndex);

    std::vector<Installed> _installed;
    std::vector<Handler> _handlers;
    std::vector<std::int64_t> _counts;
    std::vector<bool> _warned;
    std::int64_t _total = 0;
};

} // namespace Qel::Gfx
