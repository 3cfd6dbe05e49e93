/*
 * Builds, inverts and adjusts matrices for row vectors, so each row of a rotation is the image of
 * one axis. General inversion and determinant() share the 2x2 minors, while invertAffine() works
 * from the upper 3x3 and the translation alone. Functions that can fail finish their result in
 * locals and write the matrix last, which keeps it unchanged on failure and lets the source be the
 * matrix itself. The projections do not check their ranges; callers must meet the header's
 * conditions.
 */
#include <zesg/platform/math/zeMatrix44f.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cmath>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeMatrix44fList)

namespace {

bool isFinite(const zeMatrix44f& m)
{
    // A bitwise and, not a chain of branches, so that the sixteen tests run side by side.
    bool finite = true;
    for (float element : m.m)
        finite &= std::isfinite(element);
    return finite;
}

// The 2x2 minors of rows 0-1 (s) and of rows 2-3 (c) of a row-order 4x4: they give the
// determinant and all sixteen cofactors.
struct Minors
{
    // Numbered by column pair: 01, 02, 03, 12, 13, 23. Minor s_i is paired with c_(5−i), which
    // covers the two remaining columns.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const float* a)
        : s0(a[0] * a[5] - a[4] * a[1]), s1(a[0] * a[6] - a[4] * a[2]),
          s2(a[0] * a[7] - a[4] * a[3]), s3(a[1] * a[6] - a[5] * a[2]),
          s4(a[1] * a[7] - a[5] * a[3]), s5(a[2] * a[7] - a[6] * a[3]),
          c0(a[8] * a[13] - a[12] * a[9]), c1(a[8] * a[14] - a[12] * a[10]),
          c2(a[8] * a[15] - a[12] * a[11]), c3(a[9] * a[14] - a[13] * a[10]),
          c4(a[9] * a[15] - a[13] * a[11]), c5(a[10] * a[15] - a[14] * a[11])
    {
    }

    float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

// The transposed cofactor matrix of a; a × adjugate = det × identity.
zeMatrix44f adjugate(const float* a, const Minors& n)
{
    // Row i of the result uses no element from column i of the source. For the diagonal (2, 3, 4,
    // 1) the first element is 3 × 4 = 12 and the determinant is 24, giving 12 / 24 = 1/2 once
    // invert() has scaled it.
    return {{a[5] * n.c5 - a[6] * n.c4 + a[7] * n.c3, -a[1] * n.c5 + a[2] * n.c4 - a[3] * n.c3,
             a[13] * n.s5 - a[14] * n.s4 + a[15] * n.s3, -a[9] * n.s5 + a[10] * n.s4 - a[11] * n.s3},
            {-a[4] * n.c5 + a[6] * n.c2 - a[7] * n.c1, a[0] * n.c5 - a[2] * n.c2 + a[3] * n.c1,
             -a[12] * n.s5 + a[14] * n.s2 - a[15] * n.s1, a[8] * n.s5 - a[10] * n.s2 + a[11] * n.s1},
            {a[4] * n.c4 - a[5] * n.c2 + a[7] * n.c0, -a[0] * n.c4 + a[1] * n.c2 - a[3] * n.c0,
             a[12] * n.s4 - a[13] * n.s2 + a[15] * n.s0, -a[8] * n.s4 + a[9] * n.s2 - a[11] * n.s0},
            {-a[4] * n.c3 + a[5] * n.c1 - a[6] * n.c0, a[0] * n.c3 - a[1] * n.c1 + a[2] * n.c0,
             -a[12] * n.s3 + a[13] * n.s1 - a[14] * n.s0, a[8] * n.s3 - a[9] * n.s1 + a[10] * n.s0}};
}

} // namespace

bool zeMatrix44f::invert(const zeMatrix44f& source)
{
    const Minors n(source.m);
    const float det = n.determinant();
    if (det == 0.0f)
        return false;
    const float k = 1.0f / det;
    zeMatrix44f inverse = adjugate(source.m, n);
    for (float& element : inverse.m)
        element *= k;
    // Catches what the zero test lets through: a NaN determinant compares unequal to zero, and one
    // as small as 1e-39 makes k infinite.
    if (!isFinite(inverse))
        return false;
    *this = inverse;
    return true;
}

// The fourth column is assumed, not read, so a projection passed here gives a wrong inverse
// without a failure. With a uniform scale of 2 and a translation of (6, 0, 0), det is 8, i0.x is 4
// / 8 = 0.5 and u.x is −3: x = 1 maps to 8, and back to 8 × 0.5 − 3 = 1.
bool zeMatrix44f::invertAffine(const zeMatrix44f& source)
{
    const float* a = source.m;
    // The rows of the adjugate of the upper 3x3; the first holds the cofactors of column 0.
    const zeVec3f r0(a[5] * a[10] - a[6] * a[9], a[2] * a[9] - a[1] * a[10], a[1] * a[6] - a[2] * a[5]);
    const zeVec3f r1(a[6] * a[8] - a[4] * a[10], a[0] * a[10] - a[2] * a[8], a[2] * a[4] - a[0] * a[6]);
    const zeVec3f r2(a[4] * a[9] - a[5] * a[8], a[1] * a[8] - a[0] * a[9], a[0] * a[5] - a[1] * a[4]);
    const float det = a[0] * r0.x + a[4] * r0.y + a[8] * r0.z;
    if (det == 0.0f)
        return false;
    const float k = 1.0f / det;
    const zeVec3f i0 = k * r0, i1 = k * r1, i2 = k * r2;
    // The translation undoes the original one: −t × R⁻¹.
    const zeVec3f u = -(a[12] * i0 + a[13] * i1 + a[14] * i2);
    const zeMatrix44f inverse({i0, 0.0f}, {i1, 0.0f}, {i2, 0.0f}, {u, 1.0f});
    if (!isFinite(inverse))
        return false;
    *this = inverse;
    return true;
}

zeMatrix44f& zeMatrix44f::transpose(const zeMatrix44f& source)
{
    const float* a = source.m;
    // The four rows are built as values before set() assigns, so transposing in place is sound.
    return set({a[0], a[4], a[8], a[12]}, {a[1], a[5], a[9], a[13]}, {a[2], a[6], a[10], a[14]},
               {a[3], a[7], a[11], a[15]});
}

float zeMatrix44f::determinant() const
{
    return Minors(m).determinant();
}

zeMatrix44f& zeMatrix44f::postTranslation(const zeVec3f& t)
{
    // Each row gains t times its own fourth element. In an affine matrix that changes the last row
    // only; after a perspective projection, whose third row ends in −1, that row changes too.
    for (int row = 0; row < 16; row += 4)
    {
        m[row] += m[row + 3] * t.x;
        m[row + 1] += m[row + 3] * t.y;
        m[row + 2] += m[row + 3] * t.z;
    }
    return *this;
}

zeMatrix44f& zeMatrix44f::preScale(const zeVec3f& s)
{
    // The loop includes the fourth column, as the full product scale(s) × M requires; the
    // translation row stays as it is because the scale applies before it.
    for (int col = 0; col < 4; ++col)
    {
        m[col] *= s.x;
        m[4 + col] *= s.y;
        m[8 + col] *= s.z;
    }
    return *this;
}

zeMatrix44f& zeMatrix44f::makeScale(const zeVec3f& s)
{
    return set({s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1});
}

zeMatrix44f& zeMatrix44f::makeRotationRadians(float angle, const zeVec3f& axis)
{
    zeVec3f n = axis;
    if (n.normalize() == 0.0f)
        return makeIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // A quarter turn about +z has c = 0 and s = t = 1, so the first row becomes (0, 1, 0): +x
    // turns to +y.
    return set({t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0},
               {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0},
               {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0},
               {0, 0, 0, 1});
}

zeMatrix44f& zeMatrix44f::setRotationRadians(float x, float y, float z)
{
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    const zeVec3f rows[3] = {{cy * cz, cy * sz, -sy},
                             {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                             {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    // Written element by element, since set() would overwrite the translation and the fourth
    // column.
    for (int r = 0; r < 3; ++r)
    {
        m[4 * r] = rows[r].x;
        m[4 * r + 1] = rows[r].y;
        m[4 * r + 2] = rows[r].z;
    }
    return *this;
}

bool zeMatrix44f::makeLookAt(const zeVec3f& eye, const zeVec3f& target, const zeVec3f& up)
{
    return makeLookAtDirection(eye, target - eye, up);
}

bool zeMatrix44f::makeLookAtDirection(const zeVec3f& eye, const zeVec3f& direction,
                                      const zeVec3f& up)
{
    zeVec3f forward = direction;
    if (forward.normalize() == 0.0f)
        return false;
    zeVec3f side = forward.cross(up);
    // With forward of unit length, the cross product is as long as up times the sine of the angle
    // between them. Scaling the limit by up's length makes this a test of the angle alone, and <=
    // also refuses a zero up.
    if (side.normalize() <= 1e-6f * up.length())
        return false;
    // Already of unit length, as side and forward are perpendicular unit vectors. An eye at (0, 0,
    // 5) looking along −z with +y up gets side +x, upward +y and a z translation of −5, which puts
    // the world origin 5 in front.
    const zeVec3f upward = side.cross(forward);
    // The camera axes are the columns; the translation carries the eye to the origin.
    set({side.x, upward.x, -forward.x, 0}, {side.y, upward.y, -forward.y, 0},
        {side.z, upward.z, -forward.z, 0}, {-side.dot(eye), -upward.dot(eye), forward.dot(eye), 1});
    return true;
}

zeMatrix44f& zeMatrix44f::makePerspectiveProjection(float left, float right, float bottom, float top,
                                                    float zNear, float zFar)
{
    const float w = right - left;
    const float h = top - bottom;
    const float d = zFar - zNear;
    // The −1 makes clip w equal to −z, the distance in front of the eye. With zNear = 1 and zFar =
    // 3 the z terms are −2 and −3: z = −1 gives −1 with w = 1, and z = −3 gives 3 with w = 3.
    return set({2 * zNear / w, 0, 0, 0}, {0, 2 * zNear / h, 0, 0},
               {(right + left) / w, (top + bottom) / h, -(zFar + zNear) / d, -1},
               {0, 0, -2 * zFar * zNear / d, 0});
}

zeMatrix44f& zeMatrix44f::makePerspectiveProjectionRadians(float fovX, float fovY, float aspect,
                                                           float zNear, float zFar)
{
    // The tangent of a half angle times zNear is half the near rectangle's size. A negative fovX
    // with fovY at 90 degrees and aspect 2 gives tanX = 2 and tanY = 1, so zNear = 1 spans −2..2
    // by −1..1.
    const float tanX = fovX < 0.0f ? std::tan(fovY * 0.5f) * aspect : std::tan(fovX * 0.5f);
    const float tanY = tanX / aspect;
    return makePerspectiveProjection(-tanX * zNear, tanX * zNear, -tanY * zNear, tanY * zNear, zNear,
                                     zFar);
}

zeMatrix44f& zeMatrix44f::makeOrthographicProjection(float left, float right, float bottom,
                                                     float top, float zNear, float zFar)
{
    const float w = right - left;
    const float h = top - bottom;
    const float d = zFar - zNear;
    // Here w stays 1, so depth is linear: with zNear = 1 and zFar = 3, z = −1 maps to 1 − 2 = −1
    // and z = −3 to 3 − 2 = 1.
    return set({2 / w, 0, 0, 0}, {0, 2 / h, 0, 0}, {0, 0, -2 / d, 0},
               {-(right + left) / w, -(top + bottom) / h, -(zFar + zNear) / d, 1});
}

} // namespace Qel::Math
