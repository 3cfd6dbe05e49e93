/*
 * Encodes the keys of generated, random and captured figures, decodes them again and compares the
 * two. The usual path is zeEnbayaEncode into a byte vector, zeEnbayaStream::open on those bytes,
 * initialise on a context with room for the tracks, then lookup, which hands out the two keys
 * around a time. decodeFromStart supplies the reference keys with a new context for each one, so
 * that no result leans on an earlier lookup. The remaining tests pass in bad keys, cut or altered
 * bytes, foreign streams and track numbers outside the range, and expect a refusal or finite keys.
 */
#include <zesg/sg/animation/zeEnbayaStream.h>

#include "tests/support/zeSkeletonMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeQuaternionf;
using Math::zeVec3f;
using Qel::Test::zeSkeletonMotion;

namespace zeEnbayaStreamTest {

/// A context for `tracks` tracks in plain memory.
struct Context
{
    // The words are 64 bits wide so that the block starts on an 8-byte boundary. The division
    // rounds down and the extra word covers the rest: 20 bytes would give 20 / 8 + 1 = 3 words,
    // which is 24 bytes.
    explicit Context(unsigned tracks) : memory(zeEnbayaContext::blockBytes(tracks) / 8 + 1)
    {
        context = zeEnbayaContext::prepare(memory.data(), tracks);
    }
    std::vector<std::uint64_t> memory;
    // Points into memory, so it is valid only as long as that vector; a copied Context would still
    // point at the block of the first one.
    zeEnbayaContext* context;
};

std::vector<std::uint8_t> encode(const zeEnbayaKeys& keys, const zeEnbayaEncodeSettings& settings = {})
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(zeEnbayaEncode(keys, settings, bytes));
    return bytes;
}

/// Every key of every track, each decoded by a fresh seek of its own (from the middle of its frame).
std::vector<zeEnbayaKey> decodeFromStart(const zeEnbayaStream& stream)
{
    // Keys are stored track after track: frame f of track t is at t * frameCount + f. errorsOf and
    // the lookup order test index the result by this rule.
    std::vector<zeEnbayaKey> keys;
    for (int t = 0; t < stream.getTrackCount(); ++t)
        for (int f = 0; f < stream.getFrameCount(); ++f)
        {
            Context fresh(static_cast<unsigned>(stream.getTrackCount()));
            EXPECT_TRUE(fresh.context->initialise(stream, false));
            const zeEnbayaKey* a = nullptr;
            const zeEnbayaKey* b = nullptr;
            // Half a frame past the key keeps float rounding from landing in the neighbouring
            // frame. For the last frame the time lies past the end, where lookup stays on the last
            // key.
            EXPECT_TRUE(fresh.context->lookup(stream, t, (static_cast<float>(f) + 0.5f) * stream.getFrameInterval(), a, b));
            // The key is copied out because the context that supplied the pointer ends with this
            // pass of the loop.
            keys.push_back(*a);
        }
    return keys;
}

// Returns radians, and treats q and -q as the same rotation by flipping b when the dot product is
// negative.
double angleBetween(const zeQuaternionf& a, const zeQuaternionf& b)
{
    // From the chord between the two (on one hemisphere): acos of the dot product loses the
    // small angles to rounding.
    const double sign = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w < 0.0 ? -1.0 : 1.0;
    const double dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z, dw = a.w - sign * b.w;
    // Unit quaternions at an angle p have a chord of 2 sin(p / 2), and the rotation between them
    // is 2p, hence 4 asin(chord / 2). For 0 and 90 degrees about one axis the chord is 0.765, half
    // of it 0.383, its arcsine 22.5 degrees, and four times that is 90. The min keeps asin in its
    // domain if an input is not of unit length.
    return 4.0 * std::asin(std::min(std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) / 2.0, 1.0));
}

struct Errors
{
    double position = 0.0;
    double rotationDegrees = 0.0;
};

/// The largest model-space position error and local rotation error of `decoded` against the
/// keys of `motion`, over every bone and frame.
Errors errorsOf(const zeSkeletonMotion& motion, const std::vector<zeEnbayaKey>& decoded)
{
    Errors errors;
    const int frames = motion.keys.frameCount;
    for (int f = 0; f < frames; ++f)
    {
        // Both poses are composed from the root down, so a small error in a parent also moves its
        // children. Positions are therefore judged with the summed error of the whole chain, while
        // rotations are compared bone by bone in local space.
        const auto original = Qel::Test::composeModelSpace(motion.keys.parents, [&](int b) { return motion.key(b, f); });
        const auto result = Qel::Test::composeModelSpace(motion.keys.parents,
                                                    [&](int b) { return decoded[static_cast<std::size_t>(b * frames + f)]; });
        for (std::size_t b = 0; b < original.size(); ++b)
        {
            // Elements 12 to 14 of the matrix hold its translation, which is the position of the
            // bone in model space.
            const zeVec3f d(original[b].m[12] - result[b].m[12], original[b].m[13] - result[b].m[13],
                            original[b].m[14] - result[b].m[14]);
            errors.position = std::max<double>(errors.position, d.length());
            const double angle = angleBetween(motion.key(static_cast<int>(b), f).rotation,
                                              decoded[b * static_cast<std::size_t>(frames) + static_cast<std::size_t>(f)].rotation);
            errors.rotationDegrees = std::max(errors.rotationDegrees, angle * 180.0 / 3.141592653589793);
        }
    }
    return errors;
}

/// A figure whose every joint turns to a new random rotation at every frame: the worst case.
zeSkeletonMotion randomMotion(int bones, int frames, unsigned seed)
{
    zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(bones, frames, seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Only the rotations change; the hierarchy, the translations and the frame count stay those of
    // the walking figure. The same seed drives the figure and the generator, so each run sees the
    // same motion.
    for (zeEnbayaKey& key : motion.keys.keys)
    {
        key.rotation = {unit(random), unit(random), unit(random), unit(random)};
        // Four free components do not make a rotation until they have unit length, which
        // angleBetween also relies on.
        key.rotation.normalize();
    }
    return motion;
}

// The bound of the encoder, composed down the hierarchy: below 0.1 mm for a figure 1.8 m tall
// and 0.01 degree per bone, on made-up motion, random motion and captured motion.
TEST(zeEnbayaStreamTest, KeepsModelSpacePositionsAndRotationsWithinTheBound)
{
    struct Case
    {
        const char* name;
        zeSkeletonMotion motion;
    };
    std::vector<Case> cases;
    cases.push_back({"walking figure", Qel::Test::makeWalkingFigure(64, 61, 1)});
    cases.push_back({"random rotations", randomMotion(40, 45, 2)});
    for (const char* file : {"01_01.bvh", "Boxing_Toes.bvh"})
    {
        zeSkeletonMotion capture;
        ASSERT_TRUE(Qel::Test::loadBVHMotion(std::string(ZE_TEST_MODELS "/BVH/") + file, 240, capture)) << file;
        cases.push_back({file, std::move(capture)});
    }
    for (const Case& c : cases)
    {
        // The bar is 0.1 mm for 1.8 m; captures come in their own units.
        const float height = Qel::Test::heightOf(c.motion);
        // A height of zero would give a tolerance of zero, which the encoder refuses.
        ASSERT_GT(height, 0.0f) << c.name;
        zeEnbayaEncodeSettings settings;
        // The encoder gets nine tenths of the bar, which leaves a tenth for rounding in decoding
        // and composing. A capture 36 units tall gets a tolerance of 36 * 0.00005 = 0.0018 and is
        // checked against 0.002.
        settings.positionTolerance = height * (0.09e-3f / 1.8f);
        const std::vector<std::uint8_t> bytes = encode(c.motion.keys, settings);
        zeEnbayaStream stream;
        ASSERT_TRUE(stream.open(bytes.data(), bytes.size())) << c.name;
        const Errors errors = errorsOf(c.motion, decodeFromStart(stream));
        EXPECT_LT(errors.position, height * (0.1e-3 / 1.8)) << c.name;
        EXPECT_LT(errors.rotationDegrees, 0.01) << c.name;
    }
}

// Forward, backward, random times and wraps (a time past the end, then the start again) give
// the keys a seek from the start of each block gives, in both cache modes.
TEST(zeEnbayaStreamTest, EveryOrderOfLookupsGivesTheSameKeys)
{
    zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(30, 100, 3);
    zeEnbayaEncodeSettings settings;
    // Short blocks make the 100 frames cross many block borders, where a context has to move on to
    // other data.
    settings.blockFrames = 8;
    const std::vector<std::uint8_t> bytes = encode(motion.keys, settings);
    zeEnbayaStream stream;
    ASSERT_TRUE(stream.open(bytes.data(), bytes.size()));
    const std::vector<zeEnbayaKey> expected = decodeFromStart(stream);
    const float interval = stream.getFrameInterval();
    std::vector<float> forward, backward, random, wrapping;
    // Steps of a third of a frame visit each span several times. The last one, 299 / 3 = 99.67,
    // lies past the final frame 99, so the clamp at the end is covered as well.
    for (int i = 0; i < 300; ++i)
        forward.push_back(static_cast<float>(i) * interval / 3.0f);
    backward.assign(forward.rbegin(), forward.rend());
    std::mt19937 generator(4);
    // The range goes one beyond both ends, so negative times and times past the duration come up
    // too.
    std::uniform_real_distribution<float> anywhere(-1.0f, stream.getDuration() + 1.0f);
    for (int i = 0; i < 300; ++i)
        random.push_back(anywhere(generator));
    // The times grow to 98 * 1.5 = 147 frames before fmod folds them into the duration. Time thus
    // jumps back once inside each cycle and again when the next one starts.
    for (int cycle = 0; cycle < 3; ++cycle)
        for (int i = 0; i < 100; i += 7)
            wrapping.push_back(std::fmod(static_cast<float>(i) * interval * 1.5f, stream.getDuration()));
    for (bool fast : {true, false})
        for (const std::vector<float>* times : {&forward, &backward, &random, &wrapping})
        {
            // One context serves a whole list of times, so each lookup starts from the state the
            // previous one left. That carried state is what must not change the result.
            Context context(30);
            ASSERT_TRUE(context.context->initialise(stream, fast));
            for (float x : *times)
                for (int t = 0; t < 30; ++t)
                {
                    const zeEnbayaKey* a = nullptr;
                    const zeEnbayaKey* b = nullptr;
                    ASSERT_TRUE(context.context->lookup(stream, t, x, a, b));
                    const int last = stream.getFrameCount() - 1;
                    const float position = x / interval;
                    // The end is tested before the cast, so a large position is never converted to
                    // int. A position of 2.5 gives frame 2 and next frame 3; one past the end
                    // gives 99 for both; a negative one gives 0.
                    const int frame = position >= static_cast<float>(last) ? last : (position > 0.0f ? static_cast<int>(position) : 0);
                    const int next = std::min(frame + 1, stream.getFrameCount() - 1);
                    // The keys are compared byte for byte, without a tolerance: the same stream
                    // must decode to the same bits by any route. The 100 is the frame count of the
                    // motion.
                    ASSERT_EQ(std::memcmp(a, &expected[static_cast<std::size_t>(t * 100 + frame)], sizeof *a), 0) << x;
                    ASSERT_EQ(std::memcmp(b, &expected[static_cast<std::size_t>(t * 100 + next)], sizeof *b), 0) << x;
                }
        }
}

TEST(zeEnbayaStreamTest, ConstantTracksAndSingleFramesCostNoBits)
{
    zeEnbayaKeys keys;
    // The list of parents stays empty here, which the encoder accepts, whereas it refuses a list
    // of the wrong length.
    keys.trackCount = 3;
    keys.frameCount = 1;
    keys.frameInterval = 0.5f;
    keys.keys = {{{0, 0, 0, 1}, {1, 2, 3}, 0}, {{0, 1, 0, 0}, {0, 0, 0}, 0}, {{0.6f, 0, 0, 0.8f}, {-4, 5, 6}, 0}};
    std::vector<std::uint8_t> bytes = encode(keys);
    zeEnbayaStream stream;
    ASSERT_TRUE(stream.open(bytes.data(), bytes.size()));
    EXPECT_EQ(stream.getDuration(), 0.0f);
    // The sum has a fixed part and a part per track, but none for key data: a track with one frame
    // has no change to store.
    EXPECT_EQ(bytes.size(), zeEnbayaStream::kHeaderBytes + 3 * (zeEnbayaStream::kTrackEntryBytes + 8) + zeEnbayaStream::kPaddingBytes);
    Context context(3);
    ASSERT_TRUE(context.context->initialise(stream, true));
    for (int t = 0; t < 3; ++t)
    {
        const zeEnbayaKey* a = nullptr;
        const zeEnbayaKey* b = nullptr;
        // Time 10 is far past a duration of 0, so both pointers must give the one key there is.
        ASSERT_TRUE(context.context->lookup(stream, t, 10.0f, a, b));
        EXPECT_EQ(std::memcmp(a, b, sizeof *a), 0);
        EXPECT_LT(angleBetween(a->rotation, keys.keys[static_cast<std::size_t>(t)].rotation), 1e-4);
        EXPECT_NEAR((a->translation - keys.keys[static_cast<std::size_t>(t)].translation).length(), 0.0f, 1e-4f);
    }
}

TEST(zeEnbayaStreamTest, EncoderRefusesWhatItCannotStore)
{
    const zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(24, 4, 5);
    auto refused = [](const zeEnbayaKeys& keys, zeEnbayaEncodeSettings settings = {}) {
        // The output starts with three bytes in it, so finding it empty shows that a refusal also
        // clears what was there before.
        std::vector<std::uint8_t> bytes(3, 1);
        return !zeEnbayaEncode(keys, settings, bytes) && bytes.empty();
    };
    // Each case starts again from the good keys and spoils a single thing, so a refusal can have
    // no other cause.
    zeEnbayaKeys keys = motion.keys;
    keys.keys[5].translation.y = std::nanf("");
    EXPECT_TRUE(refused(keys));
    keys = motion.keys;
    keys.parents.pop_back();
    EXPECT_TRUE(refused(keys));
    keys = motion.keys;
    // Bones are numbered 0 to 23, so 24 is the first parent index out of range.
    keys.parents[3] = 24;
    EXPECT_TRUE(refused(keys));
    keys = motion.keys;
    keys.frameInterval = 0.0f;
    EXPECT_TRUE(refused(keys));
    keys = motion.keys;
    // The list holds 24 * 4 = 96 keys, while five frames would need 120.
    keys.frameCount = 5;
    EXPECT_TRUE(refused(keys));
    zeEnbayaEncodeSettings settings;
    settings.blockFrames = 0;
    EXPECT_TRUE(refused(motion.keys, settings));
    settings = {};
    settings.positionTolerance = 0.0f;
    EXPECT_TRUE(refused(motion.keys, settings));
}

// Hostile streams: every truncation and every field of the layout set out of range is refused,
// and any stream that opens decodes only finite keys inside its bytes (ASan watches the reads).
TEST(zeEnbayaStreamTest, DamagedStreamsAreRefusedOrDecodeSafely)
{
    const zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(24, 20, 6);
    zeEnbayaEncodeSettings settings;
    settings.blockFrames = 4;
    const std::vector<std::uint8_t> good = encode(motion.keys, settings);
    zeEnbayaStream stream;
    for (std::size_t size = 0; size < good.size(); ++size)
    {
        // The cut copy has exactly the shortened size, so a read past its end leaves the
        // allocation and the address sanitizer can report it.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(stream.open(cut.data(), cut.size())) << size;
    }
    struct Field
    {
        std::size_t offset;
        std::uint32_t value;
        int bytes;
    };
    // This comes to 1104: 48 bytes, then 44 for each of the 24 tracks. It holds only for this
    // track count and must follow if the figure changes.
    const std::uint32_t blockEntries = 48 + 24 * 44;
    const Field fields[] = {
        {0, 'X', 1},        {4, 2, 2},          {6, 40, 2},           {8, 7, 4},        {12, 0, 4},
        {12, 25, 4},        {16, 0, 4},         {16, 1u << 25, 4},    {20, 0, 4},       {20, 5000, 4},
        {24, 0xFF800000, 4}, {24, 0x7FC00000, 4}, {24, 0, 4},         {28, 52, 4},      {32, 0, 4},
        {36, 1, 4},         {40, 0, 4},         {44, 1, 4},           {48, 25, 1},      {56, 0xBF800000, 4},
        {56, 0x7F800000, 4}, {64, 0x7FC00000, 4}, {64, 0x40400000, 4}, {blockEntries + 4, 0xFFFFFFFF, 4},
        {blockEntries, 0x1FFFFFFF, 4},
    };
    for (const Field& field : fields)
    {
        std::vector<std::uint8_t> bad = good;
        // Writes the value lowest byte first and touches only the width of the field: 5000 is
        // 0x1388 and becomes 88 13 00 00.
        for (int i = 0; i < field.bytes; ++i)
            bad[field.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(field.value >> (8 * i));
        EXPECT_FALSE(stream.open(bad.data(), bad.size())) << field.offset << " " << field.value;
    }
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round)
    {
        // The good stream is damaged by up to four single bit flips; two flips of the same bit
        // cancel out. The fixed seed makes a failing round repeatable.
        std::vector<std::uint8_t> bad = good;
        for (int flips = 0; flips < 4; ++flips)
            bad[std::uniform_int_distribution<std::size_t>(0, bad.size() - 1)(random)] ^=
                static_cast<std::uint8_t>(1u << (random() % 8));
        // Refusing the stream is a valid outcome. Only streams that still open have to prove that
        // they decode.
        if (!stream.open(bad.data(), bad.size()))
            continue;
        // The flips may have changed the track count, so the room is taken from the opened stream
        // and not from the motion.
        Context context(static_cast<unsigned>(stream.getTrackCount()));
        ASSERT_TRUE(context.context->initialise(stream, true));
        for (int t = 0; t < stream.getTrackCount(); ++t)
            for (float x = 0.0f; x <= stream.getDuration(); x += stream.getFrameInterval() * 0.7f)
            {
                const zeEnbayaKey* a = nullptr;
                const zeEnbayaKey* b = nullptr;
                ASSERT_TRUE(context.context->lookup(stream, t, x, a, b));
                // The sum is finite only if each of its four parts is, so one check covers them
                // all.
                ASSERT_TRUE(std::isfinite(a->rotation.x + a->rotation.w + a->translation.x + a->translation.z));
            }
    }
}

TEST(zeEnbayaStreamTest, ContextRefusesStreamsItWasNotBoundToAndTracksOutside)
{
    const zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(24, 10, 8);
    const std::vector<std::uint8_t> bytes = encode(motion.keys);
    zeEnbayaStream stream, other;
    ASSERT_TRUE(stream.open(bytes.data(), bytes.size()));
    // Opening the same bytes twice gives two identities. The identity stands for the opened stream
    // and not for its content.
    ASSERT_TRUE(other.open(bytes.data(), bytes.size()));
    EXPECT_NE(stream.getIdentity(), other.getIdentity());
    // Room for 23 tracks cannot hold a stream of 24, and after the refusal the context is still
    // bound to nothing, which -1 marks.
    Context small(23);
    EXPECT_FALSE(small.context->initialise(stream, true));
    EXPECT_EQ(small.context->streamIdentity, -1);
    Context context(24);
    // The track area takes 96 bytes per track, here 2304, and begins 176 bytes after the start of
    // the context. Both are already set by prepare, before any stream is bound.
    EXPECT_EQ(context.context->trackAreaBytes, 24u * 96u);
    EXPECT_EQ(context.context->trackArea, reinterpret_cast<unsigned char*>(context.context) + 176);
    ASSERT_TRUE(context.context->initialise(stream, true));
    const zeEnbayaKey* a = nullptr;
    const zeEnbayaKey* b = nullptr;
    // The context is bound to stream, so it refuses other although the bytes are equal.
    EXPECT_FALSE(context.context->lookup(other, 0, 0.0f, a, b));
    EXPECT_FALSE(context.context->lookup(stream, 24, 0.0f, a, b));
    EXPECT_FALSE(context.context->lookup(stream, -1, 0.0f, a, b));
    // Still null after three failed lookups: a refusal does not write to the output pointer.
    EXPECT_EQ(a, nullptr);
    // Track 23 is the last valid one, and a time that is not a number counts as the start.
    EXPECT_TRUE(context.context->lookup(stream, 23, std::nanf(""), a, b));
    EXPECT_EQ(a->time, 0.0f);
}

} // namespace zeEnbayaStreamTest
