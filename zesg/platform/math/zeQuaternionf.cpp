#include <zesg/platform/math/zeQuaternionf.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>

#include <cmath>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeQuaternionfList)

namespace {

// Slerp's weight sin(f·a)/sin(a) as a polynomial in f² and cos(a) − 1, from the series of
// sin(f·a)/sin(a) in cos(a) (each term (u_i·f² − v_i), with u_i = 1/(i(2i+1)), v_i = i/(2i+1)),
// cut after six terms; the last term is scaled by 1.288 to make up for the ones left out. For
// cos(a) in [0.5, 1] (rotations up to 120 degrees apart) the weights are within 5e-7 of the
// trigonometric ones, and at f = 0 and f = 1 they are exactly 0 and 1, since u_1 = v_1. Wider
// arcs would need many more terms: they keep the trigonometric form.
constexpr float kSlerpPolynomialCosine = 0.5f;
constexpr float kSlerpTailScale = 1.288f;
constexpr int kSlerpTerms = 6;
constexpr float kSlerpU[kSlerpTerms] = {1.0f / (1 * 3), 1.0f / (2 * 5), 1.0f / (3 * 7),
                                        1.0f / (4 * 9), 1.0f / (5 * 11), kSlerpTailScale / (6 * 13)};
constexpr float kSlerpV[kSlerpTerms] = {1.0f / 3, 2.0f / 5, 3.0f / 7, 4.0f / 9, 5.0f / 11, kSlerpTailScale * 6 / 13};

/// The weights of a (at 1 − f) and of b (at f) together, so that the two chains overlap.
void slerpWeights(float f, float cosineMinusOne, float& wa, float& wb)
{
    const float g = 1.0f - f;
    const float ff = f * f;
    const float gg = g * g;
    float a = 1.0f;
    float b = 1.0f;
#pragma GCC unroll 6
    for (int i = kSlerpTerms - 1; i >= 0; --i)
    {
        a = 1.0f + (kSlerpU[i] * gg - kSlerpV[i]) * cosineMinusOne * a;
        b = 1.0f + (kSlerpU[i] * ff - kSlerpV[i]) * cosineMinusOne * b;
    }
    wa = g * a;
    wb = f * b;
}

// Below this cosine of the y angle the x and z angles can no longer be told apart in single
// precision (gimbal lock); the rotation about x then absorbs the one about z.
constexpr float kGimbalCosine = 1e-4f;

zeQuaternionf blend(float wa, const zeQuaternionf& a, float wb, const zeQuaternionf& b)
{
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

} // namespace

float zeQuaternionf::normalize()
{
    const float len = length();
    if (len > 0.0f)
        *this = blend(1.0f / len, *this, 0.0f, *this);
    return len;
}

zeQuaternionf& zeQuaternionf::setMatrix(const zeMatrix44f& matrix)
{
    // Solve for the largest component first, so that the division is by the largest value.
    const float* m = matrix.m;
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        set((m[9] - m[6]) * s, (m[2] - m[8]) * s, (m[4] - m[1]) * s, 0.25f / s);
    }
    else if (m[0] > m[5] && m[0] > m[10])
    {
        const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
        set(0.25f * s, (m[1] + m[4]) / s, (m[2] + m[8]) / s, (m[9] - m[6]) / s);
    }
    else if (m[5] > m[10])
    {
        const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
        set((m[1] + m[4]) / s, 0.25f * s, (m[6] + m[9]) / s, (m[2] - m[8]) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
        set((m[2] + m[8]) / s, (m[6] + m[9]) / s, 0.25f * s, (m[4] - m[1]) / s);
    }
    normalize();
    return *this;
}

void zeQuaternionf::getMatrix(zeMatrix44f& m) const
{
    m.makeIdentity();
    getRotationMatrix(m);
}

void zeQuaternionf::getRotationMatrix(zeMatrix44f& matrix) const
{
    const float n = dot(*this);
    // Dividing by the squared length makes the matrix that of the normalised quaternion.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xx = s * x * x, yy = s * y * y, zz = s * z * z;
    const float xy = s * x * y, xz = s * x * z, yz = s * y * z;
    const float wx = s * w * x, wy = s * w * y, wz = s * w * z;
    float* m = matrix.m;
    m[0] = 1.0f - yy - zz;
    m[1] = xy - wz;
    m[2] = xz + wy;
    m[4] = xy + wz;
    m[5] = 1.0f - xx - zz;
    m[6] = yz - wx;
    m[8] = xz - wy;
    m[9] = yz + wx;
    m[10] = 1.0f - xx - yy;
}

zeVec3f zeQuaternionf::getRotationRadians() const
{
    // The upper 3x3 of Rx × Ry × Rz has rows (cy·cz, cy·sz, −sy), (…, …, sx·cy), (…, …, cx·cy).
    zeMatrix44f r;
    getRotationMatrix(r);
    const float* m = r.m;
    const float cosY = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    const float angleY = std::atan2(-m[2], cosY);
    if (cosY > kGimbalCosine)
        return {std::atan2(m[6], m[10]), angleY, std::atan2(m[1], m[0])};
    return {std::atan2(-m[9], m[5]), angleY, 0.0f};
}

zeQuaternionf& zeQuaternionf::slerp(float f, const zeQuaternionf& a, const zeQuaternionf& b)
{
    const float cosine = a.dot(b);
    const zeQuaternionf target = cosine < 0.0f ? -b : b;
    const float c = std::fabs(cosine);
    float wa = 0.0f;
    float wb = 0.0f;
    if (c >= kSlerpPolynomialCosine)
        slerpWeights(f, c - 1.0f, wa, wb);
    else
    {
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        wa = std::sin((1.0f - f) * angle) / s;
        wb = std::sin(f * angle) / s;
    }
    return *this = blend(wa, a, wb, target);
}

zeQuaternionf& zeQuaternionf::lerp(float f, const zeQuaternionf& a, const zeQuaternionf& b)
{
    const zeQuaternionf target = a.dot(b) < 0.0f ? -b : b;
    *this = blend(1.0f - f, a, f, target);
    normalize();
    return *this;
}

} // namespace Qel::Math
