/*
 * Describes how a text field is set up, copied, compared and cleared, with the base class passing
 * in raw slots and this class treating each as a zeStringRef.
 */
#pragma once

#include <zesg/platform/core/zeMetaField.h>
#include <zesg/platform/core/zeStringRef.h>

namespace Qel::Core {

/// A text field, held as a zeStringRef; the default is a text (null for none).
class zeStringMetaField : public zeMetaField
{
    ZE_OBJECT(zeStringMetaField, zeMetaField)

public:
    zeFieldKind getKind() const override { return kZEFieldString; }
    void setDefault(const char* text) { _default = zeStringRef(text); }
    const char* getDefault() const { return _default.c_str(); }
    static zeStringMetaField* getMetaField();

    void initializeValue(zeObject* owner, void* slot) const override;
    void copyValue(zeObject* owner, void* destination, const void* source, zeCopyContext& context) const override;
    bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const override;
    void clearValue(void* slot) const override;
    void applyRow(const zeFieldRow& row) override;
    void userCopyShallow(const zeObject* source) override;

private:
    // Becomes the starting value of each slot given to initializeValue; while it is null,
    // getDefault returns null and slots start without text.
    zeStringRef _default;
};

} // namespace Qel::Core
