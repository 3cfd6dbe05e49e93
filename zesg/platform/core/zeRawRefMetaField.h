#pragma once

#include <zesg/platform/core/zeMetaField.h>

namespace Qel::Core {

/// A plain pointer to something that is not a reflective object (a cache, a handle). It is never
/// stored in files, starts null, is shared by copies and compares by identity.
class zeRawRefMetaField : public zeMetaField
{
    ZE_OBJECT(zeRawRefMetaField, zeMetaField)

public:
    zeFieldKind getKind() const override { return kZEFieldRawRef; }
    static zeRawRefMetaField* getMetaField();

    void initializeValue(zeObject* owner, void* slot) const override;
    void copyValue(zeObject* owner, void* destination, const void* source, zeCopyContext& context) const override;
    bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const override;
    void applyRow(const zeFieldRow& row) override;
    void userCopyShallow(const zeObject* source) override;

protected:
    zeRawRefMetaField() { setPersistent(false); }
};

} // namespace Qel::Core
