/*
 * Keeps one write flag per colour channel, set together and read one by one.
 */
#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// Which colour channels drawing writes (all by default).
class zeColorMaskAttr : public zeAttr
{
    ZE_OBJECT(zeColorMaskAttr, zeAttr)

public:
    // A channel that should stay as it is must be passed with its current value: setMask(getRed(),
    // getGreen(), getBlue(), false) turns off alpha writes and leaves the colours alone.
    void setMask(bool red, bool green, bool blue, bool alpha);
    bool getRed() const { return _red; }
    bool getGreen() const { return _green; }
    bool getBlue() const { return _blue; }
    bool getAlpha() const { return _alpha; }

#define zeColorMaskAttr_FIELDS(FIELD)                                                                   \
    FIELD(bool, red, .def(true))                                                                        \
    FIELD(bool, green, .def(true))                                                                      \
    FIELD(bool, blue, .def(true))                                                                       \
    FIELD(bool, alpha, .def(true))
    ZE_FIELDS(zeColorMaskAttr)
};

} // namespace Qel::Attrs
