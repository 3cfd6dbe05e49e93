/*
 * Turns an animation into evenly spaced keys, packs them into a bit stream and decodes that stream
 * key by key. zeEnbayaSampleAnimation() produces the keys; zeEnbayaEncode() quantises them and
 * writes, per block and track, the first frame in full and the later ones as differences.
 * zeEnbayaStream::open() checks the tables and bit extents once, which lets the decoder read
 * without bounds checks. A zeEnbayaContext remembers the decoding position of each track and must
 * be initialised with an open stream before lookup(). Writer and reader share one bit layout, so
 * both have to change together.
 */
#include <zesg/sg/animation/zeEnbayaStream.h>

#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationBinding.h>
#include <zesg/sg/animation/zeAnimationHierarchy.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>
#include <zesg/sg/animation/zeTransformSequence.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Qel::Sg {

namespace {

using Math::zeQuaternionf;
using Math::zeVec3f;

constexpr unsigned char kMagic[4] = {'Z', 'E', 'A', 'S'};
constexpr std::uint32_t kValueMask = (1u << zeEnbayaStream::kMaxValueBits) - 1;
// A block table entry is one 64-bit word: the low 29 bits hold the bit offset of the data,
// followed by seven 5-bit widths, 29 + 7 × 5 = 64.
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << 29) - 1;
constexpr int kWidthShift = 29;
constexpr int kWidthBits = 5;
constexpr int kComponents = zeEnbayaStream::kComponents;
constexpr int kRotationComponents = 4;
// What a stream may hold, so that every decoded value (base + step × a 24-bit integer) and the
// square of a rotation component stay finite.
constexpr float kMaxRotationBase = 2.0f;
constexpr float kMaxRotationStep = 1.0f;
constexpr float kMaxTranslationBase = 1e18f;
constexpr float kMaxTranslationStep = 1e10f;
constexpr float kValueLevels = static_cast<float>(kValueMask);

// Raised on every successful open, so identities start at 1 and cannot equal the -1 of an unbound
// context. Two streams opened at the same address still differ.
long long lastIdentity = 0;

// ---- little-endian bytes ------------------------------------------------------------------------

std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    // memcpy is used because a bit position can lead to any byte address, aligned or not.
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

std::uint32_t load32(const std::uint8_t* p)
{
    // The bytes are widened before shifting, since a top byte of 128 or more shifted left by 24
    // would not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t load16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

float loadFloat(const std::uint8_t* p)
{
    return std::bit_cast<float>(load32(p));
}

void store(std::uint8_t* p, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void storeFloat(std::uint8_t* p, float v)
{
    store(p, std::bit_cast<std::uint32_t>(v), 4);
}

// ---- bits ---------------------------------------------------------------------------------------

/// `width` (0 .. 25) bits at bit `bit` of `data`; the stream's padding keeps the 8-byte load
/// inside it.
std::uint32_t readBits(const std::uint8_t* data, std::uint64_t bit, int width)
{
    // For bit 13 and width 4, the load starts at byte 1 and is shifted by 5. At most 7 skipped
    // bits plus 25 wanted ones fit easily in the 64 loaded. Width 0 gives an empty mask and the
    // value 0.
    const std::uint64_t word = load64(data + (bit >> 3)) >> (bit & 7);
    return static_cast<std::uint32_t>(word & ((std::uint64_t{1} << width) - 1));
}

std::uint32_t unzigzag(std::uint32_t z)
{
    // The codes 0, 1, 2, 3 give 0, -1, 1, -2. Negative results are in two's complement, so adding
    // them to an unsigned value subtracts correctly.
    return (z >> 1) ^ (0u - (z & 1u));
}

std::uint32_t zigzag(std::int32_t d)
{
    // The sign moves to the lowest bit, so small differences of either sign need few bits: 3
    // becomes 6 and -3 becomes 5. A difference of 24-bit values needs at most 25 bits.
    return (static_cast<std::uint32_t>(d) << 1) ^ static_cast<std::uint32_t>(d >> 31);
}

int widthOf(std::uint64_t entry, int component)
{
    return static_cast<int>((entry >> (kWidthShift + kWidthBits * component)) & 31u);
}

class BitWriter
{
public:
    // Bits go out lowest first, filling bytes from their low end, which is the order that
    // readBits() expects from a little-endian load. Writing 5 in 3 bits to an empty writer gives
    // the byte 00000101.
    void write(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i, ++_bits)
        {
            if ((_bits & 7) == 0)
                _bytes.push_back(0);
            _bytes.back() = static_cast<std::uint8_t>(_bytes.back() | ((value >> i) & 1u) << (_bits & 7));
        }
    }
    std::uint64_t bitCount() const { return _bits; }
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
    std::uint64_t _bits = 0;
};

bool isFinite(const zeEnbayaKey& key)
{
    const float v[] = {key.rotation.x,    key.rotation.y,    key.rotation.z,   key.rotation.w,
                       key.translation.x, key.translation.y, key.translation.z};
    return std::all_of(std::begin(v), std::end(v), [](float x) { return std::isfinite(x); });
}

float componentOf(const zeEnbayaKey& key, int c)
{
    // This order is the component order of the stream: the four rotation parts share step 0 and
    // the three translation parts share step 1.
    const float v[] = {key.rotation.x,    key.rotation.y,    key.rotation.z,   key.rotation.w,
                       key.translation.x, key.translation.y, key.translation.z};
    return v[c];
}

} // namespace

// ---- the encoder --------------------------------------------------------------------------------

namespace {

/// Per track, the largest rotation and translation error its share of the budget allows.
struct Tolerance
{
    double rotation;
    double translation;
};

const zeEnbayaKey& keyOf(const zeEnbayaKeys& keys, std::size_t track, int frame)
{
    // Keys are stored track by track, with the frames of one track next to each other.
    return keys.keys[track * static_cast<std::size_t>(keys.frameCount) + static_cast<std::size_t>(frame)];
}

bool constantTranslation(const zeEnbayaKeys& keys, std::size_t track)
{
    const zeVec3f& first = keyOf(keys, track, 0).translation;
    for (int f = 1; f < keys.frameCount; ++f)
        if (!(keyOf(keys, track, f).translation == first))
            return false;
    return true;
}

/// Depths along `parents`, or empty when they hold a cycle.
std::vector<int> depthsOf(const std::vector<int>& parents)
{
    const int count = static_cast<int>(parents.size());
    std::vector<int> depths(parents.size(), 0);
    for (int t = 0; t < count; ++t)
    {
        int steps = 0;
        // A chain without a cycle has fewer steps than there are tracks, so a longer climb proves
        // a cycle. The parents {-1, 0, 1} give the depths 0, 1, 2.
        for (int p = parents[static_cast<std::size_t>(t)]; p >= 0; p = parents[static_cast<std::size_t>(p)])
            if (++steps > count)
                return {};
        depths[static_cast<std::size_t>(t)] = steps;
    }
    return depths;
}

std::vector<Tolerance> tolerancesOf(const zeEnbayaKeys& keys, const zeEnbayaEncodeSettings& settings)
{
    const auto tracks = static_cast<std::size_t>(keys.trackCount);
    const double budget = settings.positionTolerance;
    // These defaults stand when there are no parents or they form a cycle: a track then gets the
    // whole position budget and the plain rotation tolerance.
    std::vector<Tolerance> tolerances(tracks, {settings.rotationTolerance, budget});
    const std::vector<int> depths = depthsOf(keys.parents);
    if (keys.parents.empty() || depths.empty())
        return tolerances;
    // reach: how far below a bone its subtree extends; chain: the longest chain of bones from the
    // root through it, each bone of which takes one share of the budget.
    std::vector<double> reach(tracks, 0.0);
    std::vector<int> chain(tracks);
    std::vector<std::size_t> order(tracks);
    for (std::size_t t = 0; t < tracks; ++t)
    {
        order[t] = t;
        chain[t] = depths[t] + 1;
    }
    // Deepest tracks come first, so reach and chain of a track are final before they are passed to
    // its parent.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths[a] > depths[b]; });
    for (std::size_t t : order)
    {
        const int parent = keys.parents[t];
        if (parent < 0)
            continue;
        // The longest offset over the frames is used, so the bound holds for whichever pose
        // stretches the bone furthest.
        double length = 0.0;
        for (int f = 0; f < keys.frameCount; ++f)
            length = std::max<double>(length, keyOf(keys, t, f).translation.length());
        const auto p = static_cast<std::size_t>(parent);
        reach[p] = std::max(reach[p], reach[t] + length);
        // For the parents {-1, 0, 1}, chain starts as 1, 2, 3 and ends as 3, 3, 3, so the three
        // tracks each take a third of the budget.
        chain[p] = std::max(chain[p], chain[t]);
    }
    for (std::size_t t = 0; t < tracks; ++t)
    {
        // A translation that never changes is stored exactly: its half of the share goes to the
        // rotation.
        const double share = budget / chain[t];
        const double rotationShare = constantTranslation(keys, t) ? share : share / 2.0;
        tolerances[t].translation = share / 2.0;
        // A rotation error moves a point at distance reach by about error × reach. With a share of
        // 0.01, half for rotation, and a reach of 0.5, the rotation may be off by 0.01 radians. A
        // track with nothing below it keeps the general tolerance.
        if (reach[t] > 0.0)
            tolerances[t].rotation = std::min<double>(settings.rotationTolerance, rotationShare / reach[t]);
    }
    return tolerances;
}

/// One track's components quantised: base, step, bits and the integer of every frame.
struct QuantisedTrack
{
    float base[kComponents] = {};
    float step[2] = {};
    std::uint8_t bits[kComponents] = {};
    std::vector<std::uint32_t> values[kComponents];
};

/// The keys of one track as components, rotations normalised and kept on one hemisphere.
std::vector<float> componentsOf(const zeEnbayaKeys& keys, int track)
{
    const auto frames = static_cast<std::size_t>(keys.frameCount);
    std::vector<float> out(frames * kComponents);
    zeQuaternionf previous;
    for (std::size_t f = 0; f < frames; ++f)
    {
        const zeEnbayaKey& key = keys.keys[static_cast<std::size_t>(track) * frames + f];
        zeQuaternionf q = key.rotation;
        // A rotation too short to have a direction is replaced by the default quaternion instead
        // of being scaled up from noise.
        if (q.normalize() < 1e-6f)
            q = zeQuaternionf();
        // q and -q are the same rotation. Choosing the sign nearer to the previous frame avoids
        // jumps, which would widen both the value range and the differences.
        if (f > 0 && q.dot(previous) < 0.0f)
            q = -q;
        previous = q;
        const zeEnbayaKey canonical{q, key.translation, 0.0f};
        for (int c = 0; c < kComponents; ++c)
            out[f * kComponents + static_cast<std::size_t>(c)] = componentOf(canonical, c);
    }
    return out;
}

QuantisedTrack quantise(const std::vector<float>& components, int frames, const Tolerance& tolerance)
{
    QuantisedTrack track;
    float low[kComponents];
    float high[kComponents];
    for (int c = 0; c < kComponents; ++c)
    {
        low[c] = std::numeric_limits<float>::max();
        high[c] = std::numeric_limits<float>::lowest();
        for (int f = 0; f < frames; ++f)
        {
            const float v = components[static_cast<std::size_t>(f * kComponents + c)];
            low[c] = std::min(low[c], v);
            high[c] = std::max(high[c], v);
        }
    }
    // A rotation whose components are each within step / 2 is within 2·asin(step) of the key;
    // a translation within step·√3 / 2. The factors leave room for single-precision rounding.
    const double wanted[2] = {0.45 * tolerance.rotation, 0.9 * 2.0 * tolerance.translation / std::sqrt(3.0)};
    for (int group = 0; group < 2; ++group)
    {
        const int first = group == 0 ? 0 : kRotationComponents;
        const int last = group == 0 ? kRotationComponents : kComponents;
        double span = 0.0;
        for (int c = first; c < last; ++c)
            span = std::max<double>(span, static_cast<double>(high[c]) - low[c]);
        // The widest component of the group decides whether the range fits 24 bits. If not, the
        // step grows beyond the wanted one, and precision gives way to range. The level held back
        // leaves room for rounding the step to float.
        track.step[group] = static_cast<float>(std::max(wanted[group], span / (kValueLevels - 1.0)));
    }
    for (int c = 0; c < kComponents; ++c)
    {
        const double step = track.step[c < kRotationComponents ? 0 : 1];
        auto& values = track.values[c];
        values.assign(static_cast<std::size_t>(frames), 0);
        // A component that varies by no more than one step is stored as its midpoint with no bits,
        // at most step / 2 away. When low and high are equal, the value is kept exactly.
        if (static_cast<double>(high[c]) - low[c] <= step)
        {
            track.base[c] = static_cast<float>((static_cast<double>(low[c]) + high[c]) / 2.0);
            continue;
        }
        track.base[c] = low[c];
        std::uint32_t largest = 0;
        for (int f = 0; f < frames; ++f)
        {
            const double offset = static_cast<double>(components[static_cast<std::size_t>(f * kComponents + c)]) - low[c];
            // With low = -0.2 and step = 0.1, the value 0.14 has offset 0.34 and becomes 3, which
            // decodes to 0.1.
            values[static_cast<std::size_t>(f)] = static_cast<std::uint32_t>(std::llround(offset / step));
            largest = std::max(largest, values[static_cast<std::size_t>(f)]);
        }
        track.bits[c] = static_cast<std::uint8_t>(std::bit_width(largest));
    }
    return track;
}

bool checkInput(const zeEnbayaKeys& keys, const zeEnbayaEncodeSettings& settings)
{
    // The comparisons of the form !(x > 0) also turn away NaN. The frame and track limits match
    // those that open() enforces.
    if (keys.trackCount < 1 || keys.trackCount > static_cast<int>(zeEnbayaStream::kMaxTracks) || keys.frameCount < 1 ||
        keys.frameCount > static_cast<int>(zeEnbayaStream::kMaxFrames) || !(keys.frameInterval > 0.0f) ||
        !std::isfinite(keys.frameInterval) || settings.blockFrames < 1 ||
        settings.blockFrames > static_cast<int>(zeEnbayaStream::kMaxBlockFrames) ||
        !(settings.positionTolerance > 0.0f) || !(settings.rotationTolerance > 0.0f) ||
        !std::isfinite(settings.positionTolerance) || !std::isfinite(settings.rotationTolerance))
        return false;
    // Keys are indexed without further checks later on, so the count has to match exactly.
    if (keys.keys.size() != static_cast<std::size_t>(keys.trackCount) * static_cast<std::size_t>(keys.frameCount))
        return false;
    if (!keys.parents.empty() &&
        (keys.parents.size() != static_cast<std::size_t>(keys.trackCount) ||
         std::any_of(keys.parents.begin(), keys.parents.end(), [&](int p) { return p < -1 || p >= keys.trackCount; })))
        return false;
    return std::all_of(keys.keys.begin(), keys.keys.end(), [](const zeEnbayaKey& key) { return isFinite(key); });
}

} // namespace

bool zeEnbayaEncode(const zeEnbayaKeys& keys, const zeEnbayaEncodeSettings& settings, std::vector<std::uint8_t>& stream)
{
    // Cleared before the checks, so a failed call leaves the output empty.
    stream.clear();
    if (!checkInput(keys, settings))
        return false;
    const int frames = keys.frameCount;
    const int blockFrames = settings.blockFrames;
    const auto trackCount = static_cast<std::size_t>(keys.trackCount);
    const std::vector<Tolerance> tolerances = tolerancesOf(keys, settings);
    std::vector<QuantisedTrack> tracks;
    tracks.reserve(trackCount);
    for (std::size_t t = 0; t < trackCount; ++t)
        tracks.push_back(quantise(componentsOf(keys, static_cast<int>(t)), frames, tolerances[t]));

    // Rounds up: 100 frames in blocks of 16 make 7 blocks, the last holding 4 frames.
    const std::size_t blocks = (static_cast<std::size_t>(frames) + static_cast<std::size_t>(blockFrames) - 1) /
                               static_cast<std::size_t>(blockFrames);
    std::vector<std::uint64_t> entries(blocks * trackCount);
    BitWriter writer;
    for (std::size_t j = 0; j < blocks; ++j)
    {
        const auto first = static_cast<std::size_t>(j * static_cast<std::size_t>(blockFrames));
        const std::size_t end = std::min(first + static_cast<std::size_t>(blockFrames), static_cast<std::size_t>(frames));
        for (std::size_t t = 0; t < trackCount; ++t)
        {
            const QuantisedTrack& track = tracks[t];
            // A width is the largest one needed by its component within this block and track. It
            // stays 0 where nothing changes or the block has a single frame.
            int widths[kComponents] = {};
            for (int c = 0; c < kComponents; ++c)
                for (std::size_t f = first + 1; f < end; ++f)
                {
                    const auto delta = static_cast<std::int32_t>(track.values[c][f] - track.values[c][f - 1]);
                    widths[c] = std::max(widths[c], static_cast<int>(std::bit_width(zigzag(delta))));
                }
            // The offset must fit its 29-bit field, which limits where a run may start to the
            // first 64 MiB of packed data.
            if (writer.bitCount() > kOffsetMask)
                return false;
            std::uint64_t entry = writer.bitCount();
            for (int c = 0; c < kComponents; ++c)
                entry |= static_cast<std::uint64_t>(widths[c]) << (kWidthShift + kWidthBits * c);
            entries[j * trackCount + t] = entry;
            // The first frame is written in full, so decoding can begin at any block without
            // reading the ones before it.
            for (int c = 0; c < kComponents; ++c)
                writer.write(track.values[c][first], track.bits[c]);
            // Frames are the outer loop here, so one step of nextFrame() reads seven adjacent
            // fields.
            for (std::size_t f = first + 1; f < end; ++f)
                for (int c = 0; c < kComponents; ++c)
                    writer.write(zigzag(static_cast<std::int32_t>(track.values[c][f] - track.values[c][f - 1])), widths[c]);
        }
    }

    const std::size_t trackTable = zeEnbayaStream::kHeaderBytes;
    const std::size_t blockTable = trackTable + trackCount * zeEnbayaStream::kTrackEntryBytes;
    const std::size_t data = blockTable + entries.size() * 8;
    // readBits() loads 8 bytes even for the last few bits; the padding keeps that load inside the
    // stream.
    const std::size_t dataBytes = writer.bytes().size() + zeEnbayaStream::kPaddingBytes;
    if (data + dataBytes > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Zero filling also settles the bytes that are not written below, among them the header word
    // at 44, which open() requires to be 0.
    stream.assign(data + dataBytes, 0);
    std::uint8_t* out = stream.data();
    std::memcpy(out, kMagic, 4);
    store(out + 4, zeEnbayaStream::kVersion, 2);
    store(out + 6, zeEnbayaStream::kHeaderBytes, 2);
    store(out + 8, stream.size(), 4);
    store(out + 12, trackCount, 4);
    store(out + 16, static_cast<std::uint32_t>(frames), 4);
    store(out + 20, static_cast<std::uint32_t>(blockFrames), 4);
    storeFloat(out + 24, keys.frameInterval);
    store(out + 28, trackTable, 4);
    store(out + 32, blockTable, 4);
    store(out + 36, data, 4);
    store(out + 40, dataBytes, 4);
    // A track entry holds seven bit counts in bytes 0 to 6, the two steps at 8 and 12, and the
    // seven bases from 16 on. checkTracks() reads the same layout.
    for (std::size_t t = 0; t < trackCount; ++t)
    {
        std::uint8_t* entry = out + trackTable + t * zeEnbayaStream::kTrackEntryBytes;
        std::memcpy(entry, tracks[t].bits, kComponents);
        storeFloat(entry + 8, tracks[t].step[0]);
        storeFloat(entry + 12, tracks[t].step[1]);
        for (int c = 0; c < kComponents; ++c)
            storeFloat(entry + 16 + 4 * c, tracks[t].base[c]);
    }
    for (std::size_t e = 0; e < entries.size(); ++e)
        store(out + blockTable + 8 * e, entries[e], 8);
    std::copy(writer.bytes().begin(), writer.bytes().end(), out + data);
    return true;
}

// ---- sampling an animation ----------------------------------------------------------------------

namespace {

/// The smallest positive spacing of the key times of `source`, if it is a sequence; else 0.
long long keySpacingOf(zeTransformSource* source)
{
    long long spacing = 0;
    auto consider = [&](int count, auto timeOf) {
        // Keys that share a time are passed over, since a spacing of 0 could not serve as a frame
        // interval. The times 0, 40, 40, 60 give 20.
        for (int k = 1; k < count; ++k)
            if (const long long d = timeOf(k) - timeOf(k - 1); d > 0 && (spacing == 0 || d < spacing))
                spacing = d;
    };
    if (auto* sequence = zeTransformSequence::dynamicCast(source))
        consider(sequence->getKeyFrameCount(), [&](int k) { return sequence->getTimeAsLong(k); });
    else if (auto* quantised = zeCompressedAnimationSequenceQS::dynamicCast(source))
        consider(quantised->getKeyFrameCount(), [&](int k) { return quantised->getTimeAsLong(k); });
    return spacing;
}

unsigned long long durationOf(zeTransformSource* source)
{
    if (auto* sequence = zeTransformSequence::dynamicCast(source))
        return static_cast<unsigned long long>(std::max(0LL, sequence->getDuration()));
    // The largest 64-bit value is treated as no duration; used as a length it would ask for an
    // impossible number of frames.
    if (auto* quantised = zeAnimationSequence::dynamicCast(source))
        return quantised->getDuration() == ~0ULL ? 0 : quantised->getDuration();
    return 0;
}

std::vector<int> parentsOf(zeAnimation* animation, zeAnimationHierarchy* hierarchy)
{
    zeAnimationBinding* binding = nullptr;
    if (hierarchy == nullptr || animation->bind(hierarchy, binding) <= 0 || binding == nullptr)
        return {};
    std::vector<int> parents(static_cast<std::size_t>(animation->getTrackCount()), -1);
    for (int bone = 0; bone < hierarchy->getBoneCount(); ++bone)
    {
        const int track = binding->getBoneTrackIndex(bone);
        if (track < 0 || track >= animation->getTrackCount())
            continue;
        // Parents are tracks, not bones, so ancestors without a track are skipped. If bone 2 hangs
        // below bone 1, which has no track, and bone 1 below bone 0, the parent of bone 2's track
        // is bone 0's track.
        int ancestor = hierarchy->getParent(bone);
        while (ancestor >= 0 && binding->getBoneTrackIndex(ancestor) < 0)
            ancestor = hierarchy->getParent(ancestor);
        parents[static_cast<std::size_t>(track)] = ancestor >= 0 ? binding->getBoneTrackIndex(ancestor) : -1;
    }
    return parents;
}

} // namespace

namespace {

/// Samples every track at `frames` frames `interval` ns apart from `start`.
void sampleFrames(zeAnimation* animation, long long start, double interval, int frames, zeEnbayaKeys& keys)
{
    const int trackCount = animation->getTrackCount();
    keys.trackCount = trackCount;
    keys.frameCount = frames;
    keys.frameInterval = static_cast<float>(interval * 1e-9);
    keys.keys.assign(static_cast<std::size_t>(trackCount) * static_cast<std::size_t>(frames), {});
    for (int t = 0; t < trackCount; ++t)
    {
        zeAnimationTrack* track = animation->getAnimationTrack(t);
        zeTransformSource* source = track->getSource();
        const Math::zeVec4f& constant = track->getConstantQuaternion();
        int cache = 1;
        for (int f = 0; f < frames; ++f)
        {
            zeEnbayaKey& key = keys.keys[static_cast<std::size_t>(t) * static_cast<std::size_t>(frames) + static_cast<std::size_t>(f)];
            // The track's constants are filled in first, so they remain where there is no source
            // or the source leaves an output alone.
            key.rotation = {constant.x, constant.y, constant.z, constant.w};
            key.translation = track->getConstantTranslation();
            if (source != nullptr)
                source->getQuaternionAndTranslation(key.rotation, key.translation, start + std::llround(f * interval), cache, nullptr);
        }
    }
}

/// The absolute key times of `source`, if it is a keyframe or quantised sequence.
std::vector<long long> keyTimesOf(zeTransformSource* source)
{
    std::vector<long long> times;
    // Key times of a transform sequence are relative to its offset, which is added here; those of
    // the quantised sequence are used as they are.
    if (auto* sequence = zeTransformSequence::dynamicCast(source))
        for (int k = 0; k < sequence->getKeyFrameCount(); ++k)
            times.push_back(sequence->getKeyFrameTimeOffset() + sequence->getTimeAsLong(k));
    else if (auto* quantised = zeCompressedAnimationSequenceQS::dynamicCast(source))
        for (int k = 0; k < quantised->getKeyFrameCount(); ++k)
            times.push_back(quantised->getTimeAsLong(k));
    return times;
}

/// True when the frames, interpolated as the decoder does, give every key of every sequence
/// within the per-track tolerances (keys off the frames would otherwise be cut).
bool framesHoldTheKeys(zeAnimation* animation, long long start, const zeEnbayaKeys& keys,
                       const zeEnbayaEncodeSettings& settings)
{
    const double interval = static_cast<double>(keys.frameInterval) * 1e9;
    for (int t = 0; t < keys.trackCount; ++t)
    {
        zeTransformSource* source = animation->getAnimationTrack(t)->getSource();
        for (long long time : keyTimesOf(source))
        {
            // The key's position in frames: 2.25 lies a quarter of the way from frame 2 to frame
            // 3. Keys outside the sampled range are not judged.
            const double x = static_cast<double>(time - start) / interval;
            if (x < 0.0 || x > keys.frameCount - 1)
                continue;
            const int f = std::min(static_cast<int>(x), keys.frameCount - 1);
            const int next = std::min(f + 1, keys.frameCount - 1);
            const auto fraction = static_cast<float>(x - f);
            const zeEnbayaKey& a = keyOf(keys, static_cast<std::size_t>(t), f);
            const zeEnbayaKey& b = keyOf(keys, static_cast<std::size_t>(t), next);
            zeQuaternionf q, wanted;
            zeVec3f v, wantedV;
            int cache = 1;
            source->getQuaternionAndTranslation(wanted, wantedV, time, cache, nullptr);
            q.slerp(fraction, a.rotation, b.rotation);
            v.lerp(fraction, a.translation, b.translation);
            wanted.normalize();
            // Opposite signs describe the same rotation but would make the distance below look
            // large.
            if (q.dot(wanted) < 0.0f)
                q = -q;
            const zeQuaternionf chord(q.x - wanted.x, q.y - wanted.y, q.z - wanted.z, q.w - wanted.w);
            // Unit quaternions of rotations an angle θ apart are 2·sin(θ / 4) apart, so twice the
            // chord approximates θ while it is small.
            if (2.0f * chord.length() > settings.rotationTolerance || (v - wantedV).length() > settings.positionTolerance / 2)
                return false;
        }
    }
    return true;
}

} // namespace

bool zeEnbayaSampleAnimation(zeAnimation* animation, zeAnimationHierarchy* hierarchy,
                             const zeEnbayaEncodeSettings& settings, zeEnbayaKeys& keys)
{
    if (animation == nullptr || animation->getTrackCount() < 1)
        return false;
    const int trackCount = animation->getTrackCount();
    unsigned long long duration = animation->getDuration() > 0 ? static_cast<unsigned long long>(animation->getDuration()) : 0;
    long long spacing = 0;
    for (int t = 0; t < trackCount; ++t)
    {
        zeTransformSource* source = animation->getAnimationTrack(t)->getSource();
        // Source lengths count only when the animation has no positive duration of its own; the
        // longest one is then taken.
        if (animation->getDuration() <= 0)
            duration = std::max(duration, durationOf(source));
        if (const long long s = keySpacingOf(source); s > 0 && (spacing == 0 || s < spacing))
            spacing = s;
    }
    constexpr double kSmallestSpacing = 1e6;
    const bool chosen = settings.frameInterval > 0.0f;
    // A chosen interval is used as given. Otherwise the closest key spacing is used, but at least
    // 1 ms, or 30 frames per second when no spacing is known.
    double interval = chosen ? settings.frameInterval * 1e9
                             : (spacing > 0 ? std::max<double>(static_cast<double>(spacing), kSmallestSpacing) : 1e9 / 30.0);
    keys.parents = parentsOf(animation, hierarchy);
    const long long start = animation->getKeyFrameTimeOffset() + animation->getStartTime();
    for (;;)
    {
        // The small subtraction keeps rounding noise from adding a frame: one second at 30 per
        // second gives 30 intervals and 31 frames. A duration of 0 gives one frame.
        const double frames = std::ceil(static_cast<double>(duration) / interval - 1e-6) + 1.0;
        if (frames > zeEnbayaStream::kMaxFrames)
            return false;
        // The interval is stretched or shrunk so that the last frame falls on the end: 1 s at 0.3
        // s needs 4 intervals, which become 0.25 s each.
        const double fitted = frames > 1.0 ? static_cast<double>(duration) / (frames - 1.0) : interval;
        sampleFrames(animation, start, fitted, static_cast<int>(frames), keys);
        // The search ends when the keys are met, when another halving would go below 1 ms, or
        // above when the frames exceed the limit. At the 1 ms floor the sampling is accepted
        // without the key test.
        if (chosen || interval / 2 < kSmallestSpacing || framesHoldTheKeys(animation, start, keys, settings))
            return true;
        interval /= 2;
    }
}

// ---- the stream ---------------------------------------------------------------------------------

bool zeEnbayaStream::open(const std::uint8_t* bytes, std::size_t size)
{
    close();
    // The size test comes first, because the following tests read header bytes.
    if (bytes == nullptr || size < kHeaderBytes || size > std::numeric_limits<std::uint32_t>::max() ||
        std::memcmp(bytes, kMagic, 4) != 0 || load16(bytes + 4) != kVersion || load16(bytes + 6) != kHeaderBytes ||
        load32(bytes + 8) != size || load32(bytes + 44) != 0)
        return false;
    _trackCount = load32(bytes + 12);
    _frameCount = load32(bytes + 16);
    _blockFrames = load32(bytes + 20);
    _frameInterval = loadFloat(bytes + 24);
    // A frame count of 0 wraps around in this subtraction, and the range check just below then
    // refuses the stream.
    _duration = static_cast<float>(_frameCount - 1) * _frameInterval;
    if (_trackCount < 1 || _trackCount > kMaxTracks || _frameCount < 1 || _frameCount > kMaxFrames || _blockFrames < 1 ||
        _blockFrames > kMaxBlockFrames || !(_frameInterval > 0.0f) || !std::isfinite(_duration))
        return fail();
    _blockCount = (_frameCount + _blockFrames - 1) / _blockFrames;
    // 64-bit sums keep products of large counts from wrapping. The tables must follow each other
    // without gaps, so the counts alone determine every offset.
    const std::uint64_t trackTable = load32(bytes + 28);
    const std::uint64_t blockTable = load32(bytes + 32);
    const std::uint64_t data = load32(bytes + 36);
    const std::uint64_t dataBytes = load32(bytes + 40);
    if (trackTable != kHeaderBytes || blockTable != trackTable + std::uint64_t{_trackCount} * kTrackEntryBytes ||
        data != blockTable + std::uint64_t{_blockCount} * _trackCount * 8 || data + dataBytes != size ||
        dataBytes < kPaddingBytes)
        return fail();
    // The bytes are borrowed, not copied: they have to stay in place and unchanged while the
    // stream is open.
    _bytes = bytes;
    _size = size;
    _blockTable = bytes + blockTable;
    _data = bytes + data;
    _dataBits = (dataBytes - kPaddingBytes) * 8;
    if (!checkTracks() || !checkBlocks())
        return fail();
    // A new identity on every opening makes contexts bound to an earlier one refuse to decode
    // until they are initialised again.
    _identity = ++lastIdentity;
    return true;
}

bool zeEnbayaStream::fail()
{
    close();
    return false;
}

bool zeEnbayaStream::checkTracks()
{
    _tracks.resize(_trackCount);
    for (std::uint32_t t = 0; t < _trackCount; ++t)
    {
        const std::uint8_t* entry = _bytes + kHeaderBytes + t * kTrackEntryBytes;
        Track& track = _tracks[t];
        std::memcpy(track.bits, entry, kComponents);
        track.step[0] = loadFloat(entry + 8);
        track.step[1] = loadFloat(entry + 12);
        for (int c = 0; c < kComponents; ++c)
            track.base[c] = loadFloat(entry + 16 + 4 * c);
        const float steps[2] = {kMaxRotationStep, kMaxTranslationStep};
        for (int group = 0; group < 2; ++group)
            if (!(track.step[group] >= 0.0f) || !(track.step[group] <= steps[group]))
                return false;
        for (int c = 0; c < kComponents; ++c)
        {
            const float limit = c < kRotationComponents ? kMaxRotationBase : kMaxTranslationBase;
            if (track.bits[c] > kMaxValueBits || !(std::fabs(track.base[c]) <= limit))
                return false;
        }
    }
    return true;
}

bool zeEnbayaStream::checkBlocks() const
{
    for (std::uint32_t j = 0; j < _blockCount; ++j)
    {
        // The last block may be shorter: with 100 frames in blocks of 16, block 6 has 100 - 96 =
        // 4.
        const std::uint64_t frames = std::min<std::uint64_t>(_blockFrames, _frameCount - std::uint64_t{j} * _blockFrames);
        for (std::uint32_t t = 0; t < _trackCount; ++t)
        {
            const std::uint64_t entry = getEntry(j, static_cast<int>(t));
            std::uint64_t start = 0;
            std::uint64_t step = 0;
            for (int c = 0; c < kComponents; ++c)
            {
                if (widthOf(entry, c) > kMaxDeltaBits)
                    return false;
                start += _tracks[t].bits[c];
                step += static_cast<std::uint64_t>(widthOf(entry, c));
            }
            // The run must end inside the payload. An offset of 100, 60 bits for the first frame
            // and 20 for each of 15 more need 100 + 60 + 300 = 460 bits.
            if ((entry & kOffsetMask) + start + (frames - 1) * step > _dataBits)
                return false;
        }
    }
    return true;
}

std::uint64_t zeEnbayaStream::getEntry(std::uint32_t block, int track) const
{
    return load64(_blockTable + 8 * (std::uint64_t{block} * _trackCount + static_cast<std::uint64_t>(track)));
}

// ---- the context --------------------------------------------------------------------------------

/// The decoder's 96 bytes per track: the two keys around the last lookup, the component values of
/// the later one (24 bits each) and where its block's bits continue.
struct zeEnbayaContext::TrackState
{
    // The size is fixed at 96 bytes: two keys of 32, cursor and frame of 4 each, 21 bytes of
    // values and 3 spare. prepare() asserts it, because pool blocks are sized from that number.
    zeEnbayaKey a;
    zeEnbayaKey b;
    std::uint32_t cursor;
    /// The frame of `a`; -1 before the first lookup.
    std::int32_t frameA;
    std::uint8_t values[3 * kComponents];
    std::uint8_t spare[3];
};

namespace {

struct Values
{
    std::uint32_t v[kComponents];
};

/// The values of frame `frame` of `track` read at the start of its block; `cursor` is left after
/// them.
void startBlock(const zeEnbayaStream& stream, int track, std::uint32_t frame, Values& values, std::uint64_t& cursor)
{
    const zeEnbayaStream::Track& entry = stream.getTrack(track);
    // `frame` has to be the first of its block, since the entry points at the values of that
    // frame.
    cursor = stream.getEntry(frame / static_cast<std::uint32_t>(stream.getBlockFrames()), track) & kOffsetMask;
    for (int c = 0; c < kComponents; ++c)
    {
        values.v[c] = readBits(stream.getData(), cursor, entry.bits[c]);
        cursor += entry.bits[c];
    }
}

/// Moves `values` from frame − 1 to `frame`.
void nextFrame(const zeEnbayaStream& stream, int track, std::uint32_t frame, Values& values, std::uint64_t& cursor)
{
    const auto blockFrames = static_cast<std::uint32_t>(stream.getBlockFrames());
    // At a block border the cursor cannot simply continue, because the bits that follow may belong
    // to another track. The new block's entry gives the place.
    if (frame % blockFrames == 0)
    {
        startBlock(stream, track, frame, values, cursor);
        return;
    }
    const std::uint64_t entry = stream.getEntry(frame / blockFrames, track);
    for (int c = 0; c < kComponents; ++c)
    {
        const int width = widthOf(entry, c);
        // A value of 10 with the code 5 becomes 10 - 3 = 7. The mask holds the sum to 24 bits
        // whatever the stream contains, which keeps the decoded floats finite.
        values.v[c] = (values.v[c] + unzigzag(readBits(stream.getData(), cursor, width))) & kValueMask;
        cursor += static_cast<std::uint64_t>(width);
    }
}

void keyOf(const zeEnbayaStream& stream, int track, std::uint32_t frame, const Values& values, zeEnbayaKey& key)
{
    const zeEnbayaStream::Track& entry = stream.getTrack(track);
    float c[kComponents];
    for (int i = 0; i < kComponents; ++i)
        c[i] = entry.base[i] + static_cast<float>(values.v[i]) * entry.step[i < kRotationComponents ? 0 : 1];
    // Rounding the four parts separately changes the length, so the rotation is normalised again;
    // a length near zero falls back to the default quaternion.
    const float norm = c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3];
    if (norm > 1e-12f)
    {
        const float scale = 1.0f / std::sqrt(norm);
        key.rotation = {c[0] * scale, c[1] * scale, c[2] * scale, c[3] * scale};
    }
    else
        key.rotation = zeQuaternionf();
    key.translation = {c[4], c[5], c[6]};
    key.time = static_cast<float>(frame) * stream.getFrameInterval();
}

void pack(const Values& values, std::uint8_t* out)
{
    for (int c = 0; c < kComponents; ++c)
        store(out + 3 * c, values.v[c], 3);
}

void unpack(const std::uint8_t* in, Values& values)
{
    for (int c = 0; c < kComponents; ++c)
        values.v[c] = static_cast<std::uint32_t>(in[3 * c]) | static_cast<std::uint32_t>(in[3 * c + 1]) << 8 |
                      static_cast<std::uint32_t>(in[3 * c + 2]) << 16;
}

} // namespace

zeEnbayaContext::TrackState& zeEnbayaContext::stateOf(int track)
{
    return reinterpret_cast<TrackState*>(trackArea)[track];
}

zeEnbayaContext* zeEnbayaContext::prepare(void* memory, unsigned tracks)
{
    static_assert(sizeof(TrackState) == kTrackBytes);
    auto* context = new (memory) zeEnbayaContext();
    context->streamIdentity = -1;
    context->lastTrack = -1;
    // The track states follow the header in the same block, so one free releases both. `memory`
    // must have blockBytes(tracks) bytes.
    context->trackArea = static_cast<unsigned char*>(memory) + kHeaderBytes;
    context->trackAreaBytes = std::uint64_t{kTrackBytes} * tracks;
    new (context->trackArea) TrackState[tracks]();
    return context;
}

bool zeEnbayaContext::initialise(const zeEnbayaStream& stream, bool fast)
{
    // Unbound first, so that a failure below leaves a context that lookup() refuses.
    streamIdentity = -1;
    lastTrack = -1;
    if (!stream.isOpen() || std::uint64_t{kTrackBytes} * static_cast<std::uint64_t>(stream.getTrackCount()) > trackAreaBytes)
        return false;
    for (int t = 0; t < stream.getTrackCount(); ++t)
        stateOf(t).frameA = -1;
    frameInterval = stream.getFrameInterval();
    fastCache = fast ? 1u : 0u;
    streamIdentity = stream.getIdentity();
    return true;
}

bool zeEnbayaContext::lookup(const zeEnbayaStream& stream, int track, float seconds, const zeEnbayaKey*& a,
                             const zeEnbayaKey*& b)
{
    if (!isBoundTo(stream) || track < 0 || track >= stream.getTrackCount())
        return false;
    ++lookupCount;
    lastTrack = track;
    const auto last = static_cast<std::uint32_t>(stream.getFrameCount() - 1);
    const float position = seconds / stream.getFrameInterval();
    std::uint32_t frame = 0;
    // The limits are compared as floats before the cast, so a huge or negative position is not
    // converted to an integer. With frames 0.1 s apart, 0.25 s gives frame 2.
    if (position >= static_cast<float>(last))
        frame = last;
    else if (position > 0.0f)
        frame = std::min(static_cast<std::uint32_t>(position), last);
    TrackState& state = stateOf(track);
    a = &state.a;
    b = &state.b;
    // Several samples between the same two frames cost no decoding; the stored keys are returned
    // as they are.
    if (state.frameA == static_cast<std::int32_t>(frame))
        return true;
    Values values;
    std::uint64_t cursor = state.cursor;
    const auto blockFrames = static_cast<std::uint32_t>(stream.getBlockFrames());
    // Walking pays only for short forward moves: with blocks of 16 and frame 5 held, frames 6 to
    // 21 are walked to, while 22 or 4 start from a block.
    if (fastCache != 0 && state.frameA >= 0 && frame > static_cast<std::uint32_t>(state.frameA) &&
        frame - static_cast<std::uint32_t>(state.frameA) <= blockFrames)
    {
        // Walk forward: the later key becomes the earlier one, one frame at a time.
        unpack(state.values, values);
        for (auto f = static_cast<std::uint32_t>(state.frameA) + 1; f <= frame; ++f)
        {
            state.a = state.b;
            // At the last frame there is nothing to read, so both keys become that frame.
            if (f < last)
            {
                nextFrame(stream, track, f + 1, values, cursor);
                keyOf(stream, track, f + 1, values, state.b);
            }
        }
    }
    else
    {
        ++seekCount;
        // For frame 21 in blocks of 16, this reads frame 16 in full, applies five differences to
        // reach 21 and one more for the later key.
        startBlock(stream, track, frame - frame % blockFrames, values, cursor);
        for (std::uint32_t f = frame - frame % blockFrames + 1; f <= frame; ++f)
            nextFrame(stream, track, f, values, cursor);
        keyOf(stream, track, frame, values, state.a);
        // Stands as the later key when `frame` is the last one, so that interpolation returns that
        // frame.
        state.b = state.a;
        if (frame < last)
        {
            nextFrame(stream, track, frame + 1, values, cursor);
            keyOf(stream, track, frame + 1, values, state.b);
        }
    }
    // The saved values and cursor belong to the later key, `b`, so the next walk continues with
    // the frame after it.
    pack(values, state.values);
    state.cursor = static_cast<std::uint32_t>(cursor);
    state.frameA = static_cast<std::int32_t>(frame);
    return true;
}

} // namespace Qel::Sg
