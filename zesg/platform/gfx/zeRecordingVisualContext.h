#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeRenderListStore.h>
#include <zesg/platform/gfx/zeVisualAttribute.h>
#include <zesg/platform/gfx/zeVisualContext.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Gfx {

/// A visual context that draws nothing and records instead: every attribute applied to it, in
/// order, and what each render list recorded. Calling a render list applies its attributes
/// again, so they reach the record (marked with the list's handle). The record holds a reference
/// on each attribute; it names attributes, so its text shows their state at the time it is
/// printed. Tests use it in place of a device, tools to dump what a frame draws.
///
/// Recording can be switched off (for benchmarks): applied attributes are then only counted.
/// Once the record and the render lists have grown to a frame's size, applying and recording
/// allocate nothing.
class zeRecordingVisualContext : public zeVisualContext
{
    ZE_OBJECT(zeRecordingVisualContext, zeVisualContext)

public:
    /// Handles name a slot in their low 16 bits and the slot's generation above, so a deleted
    /// handle never names a later list of the same slot.
    static constexpr std::int32_t kMaxRenderLists = zeRenderListStore::kMaxLists;

    void applyAttribute(zeVisualAttribute* attribute) override;
    std::int32_t createRenderList() override;
    bool beginRenderList(std::int32_t handle) override;
    bool endRenderList() override;
    void callRenderList(std::int32_t handle) override;
    void deleteRenderList(std::int32_t handle) override;

    std::int32_t getUnitCount(ZE_GFX_CAPABILITY kind) const override;
    /// Pretends to have `count` units of `kind` (the generic counts until then).
    void setUnitCount(ZE_GFX_CAPABILITY kind, std::int32_t count);
    std::int32_t getWidth() const override { return _width; }
    std::int32_t getHeight() const override { return _height; }
    /// The surface size (640 × 480 until set).
    void setSize(std::int32_t width, std::int32_t height);
    /// How many render lists may exist at once (kMaxRenderLists until set); createRenderList
    /// fails beyond it.
    void setRenderListLimit(std::int32_t limit);

    /// Keeps (true, the default) or only counts the applied attributes.
    void setRecording(bool recording) { _recording = recording; }
    bool isRecording() const { return _recording; }
    /// Attributes applied since the context was made or the record cleared, recorded or not.
    std::int64_t getAppliedCount() const { return _appliedCount; }

    std::int32_t getRecordCount() const { return static_cast<std::int32_t>(_record.size()); }
    /// Entry `index` of the record (null outside it).
    zeVisualAttribute* getRecordedAttribute(std::int32_t index) const;
    /// The render list through which entry `index` was applied, or -1 (applied directly).
    std::int32_t getRecordedRenderList(std::int32_t index) const;
    /// Empties the record and the applied count, keeping the room for the next frame.
    void clearRecord();

    /// The attributes render list `handle` recorded, or -1 for an unknown handle.
    std::int32_t getRenderListSize(std::int32_t handle) const;
    zeVisualAttribute* getRenderListAttribute(std::int32_t handle, std::int32_t index) const;

    /// The record as text: one line per entry, "[list <handle>] " when it came through a render
    /// list, then the attribute's class name and each reflected field as " _name=value" (numbers,
    /// vectors in parentheses, enumeration names, quoted text, the class name of a referenced
    /// object or null, "[count]" for blocks; plain pointers are left out).
    std::string getRecordText() const;
    /// Writes getRecordText() to the standard output (zeOutput).
    void printRecord() const;

private:
    struct Entry
    {
        zeSmartPointer<zeVisualAttribute> attribute;
        std::int32_t renderList;
    };

    std::vector<Entry> _record;
    zeRenderListStore _lists;
    std::array<std::int32_t, kZECapabilityKindCount> _unitCounts = defaultUnitCounts();
    std::int64_t _appliedCount = 0;
    std::int32_t _playingHandle = -1;
    std::int32_t _width = 640;
    std::int32_t _height = 480;
    bool _recording = true;

    static std::array<std::int32_t, kZECapabilityKindCount> defaultUnitCounts();
};

} // namespace Qel::Gfx
