#pragma once

/* Enbaya animation streams: the keys of every track of one animation in one compressed block.

   Every number is little-endian. Offsets are bytes from the start of the stream.

     stream     := header trackTable blockTable data
     header     := 48 bytes:
                     0  "ZEAS"
                     4  u16 version (1)          6  u16 header bytes (48)
                     8  u32 stream bytes        12  u32 track count (1 .. 65535)
                    16  u32 frame count (1 .. 2^24)
                    20  u32 block frames K (1 .. 4096)
                    24  f32 frame interval (seconds between frames, > 0)
                    28  u32 track table offset  32  u32 block table offset
                    36  u32 data offset         40  u32 data bytes      44  u32 0
     trackTable := per track, 44 bytes: u8 bits[7], u8 0, f32 rotationStep, f32 translationStep,
                   f32 base[7]
     blockTable := per block (ceil(frame count / K) of them), per track: u64 entry
                   entry bits 0-28: the bit offset of the track's run in data;
                   bits 29 + 5c .. 33 + 5c: the delta width of component c (0 .. 25)
     data       := bit runs, then 8 zero bytes (the decoder loads 8 bytes at a time)

   A track has seven components: the rotation quaternion (x, y, z, w), then the translation
   (x, y, z). Frame f of a track holds for component c an integer v (24 bits) standing for
   base[c] + v × step, the step being rotationStep for c < 4 and translationStep after; the
   rotation is that quaternion normalised. Frame f lies at f × frame interval seconds; the
   stream's duration is (frame count − 1) × frame interval.

   Frames come in blocks of K. The run of a track in a block starts with v of the block's first
   frame for each component (bits[c] bits each), then for each further frame of the block, frame
   after frame, each component's difference from the frame before as a zigzag code (0, −1, 1, −2,
   ...) of its width; a width of 0 means no change. Bits are read from the lowest bit of each byte
   up. A block can be decoded without the ones before it: seeking costs at most K frames.

   Versioning: the version field names this layout; a reader refuses any other version (and any
   other header size), so a later layout must change it.

   Error bound: the encoder picks the steps. Each decoded component lies within step / 2 of the
   key it was made from (plus single-precision rounding), so a rotation is within 2·asin(step)
   radians of its key (the four components' error is at most `step` long) and a translation
   within step × √3 / 2. zeEnbayaEncode chooses them per track from the tolerances it is given;
   see zeEnbayaEncodeSettings.

   Streams are outside input: zeEnbayaStream::open checks every size, offset, count, width and
   value range before a single key is decoded, so that decoding never reads outside the stream and
   never produces a value that is not finite. */

#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qel::Sg {

class zeAnimation;
class zeAnimationHierarchy;

/// One key of one track as the decoder hands it out (32 bytes).
struct zeEnbayaKey
{
    Math::zeQuaternionf rotation;
    Math::zeVec3f translation;
    /// Seconds from the start of the stream.
    float time = 0.0f;
};
static_assert(sizeof(zeEnbayaKey) == 32);

/// What the encoder turns into a stream: `frameCount` keys per track, `frameInterval` seconds
/// apart, track after track (key of track t at frame f: keys[t × frameCount + f]; times ignored).
struct zeEnbayaKeys
{
    int trackCount = 0;
    int frameCount = 0;
    float frameInterval = 0.0f;
    std::vector<zeEnbayaKey> keys;
    /// Per track, the track of its parent bone, -1 for a root; empty when unknown (every track
    /// is then treated as a root).
    std::vector<int> parents;
};

/// How precisely the encoder keeps the keys.
///
/// Bound: with the parents known, for every bone the position in model space (composed down the
/// hierarchy) stays within `positionTolerance` of the one the keys give, and every bone's local
/// rotation within `rotationTolerance`. Each bone gets an equal share of the position budget
/// along the longest chain of D bones through it: its translation may move by at most
/// positionTolerance / (2·D), and, when its subtree reaches R units away, its rotation may turn by
/// positionTolerance / (2·D·R) (positionTolerance / (D·R) when its translation never changes,
/// since that is stored exactly). Without parents only the per-track bounds hold:
/// rotationTolerance, and positionTolerance for the translation.
/// The bound holds at the keys; between keys the decoder interpolates the decoded keys.
struct zeEnbayaEncodeSettings
{
    /// Model-space position tolerance, in the animation's length units (0.09 mm in metres).
    float positionTolerance = 9e-5f;
    /// Local rotation tolerance per bone in radians (0.005 degree).
    float rotationTolerance = 8.726646e-5f;
    /// Seconds between frames when sampling an animation; 0: the smallest key spacing found.
    float frameInterval = 0.0f;
    /// Frames per block: the longest decode a seek needs.
    int blockFrames = 32;
};

/// Encodes `keys` into `stream` (replaced). False, leaving `stream` empty, for no tracks or
/// frames, a frame interval that is not positive, a parent list of the wrong length, or a key
/// that is not finite.
bool zeEnbayaEncode(const zeEnbayaKeys& keys, const zeEnbayaEncodeSettings& settings, std::vector<std::uint8_t>& stream);

/// Samples every track of `animation` at a uniform frame interval over its duration into `keys`:
/// each track's source (any transform source) or its constant pose, at the animation's start plus
/// f × interval. With `hierarchy` (may be null), a track's parent is the track of the nearest
/// bound ancestor bone. The interval is settings.frameInterval, else the smallest key spacing
/// of the tracks' keyframe and quantised sequences (at least 1 ms), else 1/30 s, adjusted so
/// that the last frame lands on the end. False for a null animation or one without tracks.
bool zeEnbayaSampleAnimation(zeAnimation* animation, zeAnimationHierarchy* hierarchy,
                             const zeEnbayaEncodeSettings& settings, zeEnbayaKeys& keys);

/// A stream checked once and then decoded by contexts. Holds a pointer to the bytes, which the
/// caller keeps alive and unchanged while the stream is open.
class zeEnbayaStream
{
public:
    static constexpr int kComponents = 7;
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint32_t kHeaderBytes = 48;
    static constexpr std::uint32_t kTrackEntryBytes = 44;
    static constexpr std::uint32_t kMaxTracks = 65535;
    static constexpr std::uint32_t kMaxFrames = 1u << 24;
    static constexpr std::uint32_t kMaxBlockFrames = 4096;
    static constexpr int kMaxValueBits = 24;
    static constexpr int kMaxDeltaBits = 25;
    static constexpr std::uint32_t kPaddingBytes = 8;

    /// Checks `size` bytes at `bytes` and opens them; false (the stream then closed) when any
    /// part of the layout is wrong.
    bool open(const std::uint8_t* bytes, std::size_t size);
    void close() { *this = zeEnbayaStream(); }
    bool isOpen() const { return _bytes != nullptr; }
    /// True when the stream is open on `size` bytes at `bytes`.
    bool isOpenOn(const std::uint8_t* bytes, std::size_t size) const
    {
        return isOpen() && _bytes == bytes && _size == size;
    }

    /// A number no other opened stream of the process has had: contexts remember which stream
    /// they hold positions of.
    long long getIdentity() const { return _identity; }
    int getTrackCount() const { return static_cast<int>(_trackCount); }
    int getFrameCount() const { return static_cast<int>(_frameCount); }
    int getBlockFrames() const { return static_cast<int>(_blockFrames); }
    float getFrameInterval() const { return _frameInterval; }
    /// (frame count − 1) × frame interval, in seconds.
    float getDuration() const { return _duration; }

    /// The decoding tables of track `track` (0 .. track count − 1).
    struct Track
    {
        std::uint8_t bits[kComponents];
        float step[2];
        float base[kComponents];
    };
    const Track& getTrack(int track) const { return _tracks[track]; }
    /// The block-table entry of `track` in `block`.
    std::uint64_t getEntry(std::uint32_t block, int track) const;
    const std::uint8_t* getData() const { return _data; }

private:
    bool fail();
    bool checkTracks();
    bool checkBlocks() const;

    const std::uint8_t* _bytes = nullptr;
    std::size_t _size = 0;
    const std::uint8_t* _blockTable = nullptr;
    const std::uint8_t* _data = nullptr;
    std::uint64_t _dataBits = 0;
    std::vector<Track> _tracks;
    long long _identity = -1;
    std::uint32_t _trackCount = 0;
    std::uint32_t _frameCount = 0;
    std::uint32_t _blockFrames = 0;
    std::uint32_t _blockCount = 0;
    float _frameInterval = 0.0f;
    float _duration = 0.0f;
};

/// A decoding context: a 176-byte header followed by 96 bytes per track, in one raw block that
/// its owner (the context pool) allocates. prepare() readies a fresh block; initialise() binds it
/// to a stream; lookup() finds the keys around a time, walking forward from the keys it found
/// last. Decoding allocates nothing.
struct zeEnbayaContext
{
    static constexpr std::size_t kHeaderBytes = 176;
    static constexpr std::size_t kTrackBytes = 96;

    /// The bytes of a context for `tracks` tracks.
    static std::size_t blockBytes(unsigned tracks) { return kHeaderBytes + kTrackBytes * tracks; }
    /// Readies the raw block `memory` (blockBytes(tracks) bytes) as a context for up to `tracks`
    /// tracks, bound to no stream.
    static zeEnbayaContext* prepare(void* memory, unsigned tracks);

    /// Binds the context to `stream`, forgetting every position; false (bound to nothing) when
    /// the stream is closed or has more tracks than the context. With `fastCache` the context
    /// walks forward from the keys it found last; without it every lookup decodes its keys from
    /// the start of their block (the same keys, at a bounded cost per lookup).
    bool initialise(const zeEnbayaStream& stream, bool fastCache);
    /// True when the context holds positions of `stream` (it was initialised for it).
    bool isBoundTo(const zeEnbayaStream& stream) const
    {
        return stream.isOpen() && streamIdentity == stream.getIdentity();
    }
    /// The keys of `track` around `seconds` (clamped to the stream): `a` at or before it, `b` the
    /// next (a itself at the last frame). False, setting nothing, when the context is not bound to
    /// `stream` or the track is outside it. The pointers stay valid until the next lookup of the
    /// track.
    bool lookup(const zeEnbayaStream& stream, int track, float seconds, const zeEnbayaKey*& a, const zeEnbayaKey*& b);

    // ---- the header the pool prepares ----
    /// The identity of the stream the context is bound to; -1 for none.
    std::int64_t streamIdentity;
    /// The track looked up last; -1 for none.
    std::int64_t lastTrack;
    std::uint32_t lookupCount;
    std::uint32_t seekCount;
    /// The per-track area, directly after the header, and its size (96 × tracks).
    unsigned char* trackArea;
    std::uint64_t trackAreaBytes;

    // ---- the decoder's part ----
    float frameInterval;
    std::uint32_t fastCache;
    unsigned char reserved[kHeaderBytes - 48];

private:
    struct TrackState;
    TrackState& stateOf(int track);
};
static_assert(sizeof(zeEnbayaContext) == zeEnbayaContext::kHeaderBytes);

} // namespace Qel::Sg
