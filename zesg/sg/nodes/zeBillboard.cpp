/*
 * Builds the world matrix that turns a billboard towards the eye. computeTransform finds the pivot
 * in world space and the direction to the eye, asks upDirection for the mode's up vector and lets
 * rotationRows complete the basis. Both directions reach rotationRows normalised, because its test
 * for parallel vectors compares a dot product with one.
 */
#include <zesg/sg/nodes/zeBillboard.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cmath>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeBillboard, Attrs::zeModelViewMatrixAttr)
ZE_DEFINE_FIELDS(zeBillboard)

namespace {

using Math::zeVec3f;

constexpr float kParallelTolerance = 1e-6f;
constexpr zeVec3f kWorldUp(0, 1, 0);

zeVec3f normalized(zeVec3f v)
{
    v.normalize();
    return v;
}

bool nearlyOne(float value)
{
    return std::fabs(value - 1.0f) < kParallelTolerance;
}

// Rows X and Z of the rotation whose row Y is `up`. When the eye lies along the up direction,
// Z is taken perpendicular to up from a world axis instead (x, or z when up is along x).
void rotationRows(const zeVec3f& up, const zeVec3f& toEye, zeVec3f& x, zeVec3f& z)
{
    if (!nearlyOne(std::fabs(up.dot(toEye))))
    {
        x = normalized(up.cross(toEye));
        z = normalized(x.cross(up));
    }
    else if (!nearlyOne(std::fabs(up.x)))
    {
        // With up and toEye both (0, 1, 0), z becomes (1, 0, 0) x (0, 1, 0) = (0, 0, 1) and x
        // becomes (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
        z = normalized(zeVec3f(1, 0, 0).cross(up));
        x = normalized(up.cross(z));
    }
    else
    {
        x = normalized(up.cross(zeVec3f(0, 0, 1)));
        z = normalized(x.cross(up));
    }
}

} // namespace

zeVec3f zeBillboard::upDirection(const zeVec3f& toEye, const Math::zeMatrix44f& parentWorld,
                                 const Math::zeMatrix44f& inverseView) const
{
    switch (_mode)
    {
    case ABOUT_AXIS:
    {
        zeVec3f axis = _axis;
        return axis.transformVector(parentWorld);
    }
    case ABOUT_POINT_WORLD_UP:
        // The part of world up perpendicular to toEye, scaled by the squared distance;
        // computeTransform normalises it.
        return toEye.cross(kWorldUp.cross(toEye));
    case ABOUT_POINT_EYE_UP:
    {
        zeVec3f eyeUp = kWorldUp;
        eyeUp.transformVector(inverseView);
        const zeVec3f side = normalized(eyeUp.cross(toEye));
        return normalized(toEye.cross(side));
    }
    default:
        return kWorldUp;
    }
}

void zeBillboard::computeTransform(Math::zeMatrix44f* out, const Math::zeMatrix44f* parentWorld,
                                   const Math::zeMatrix44f* inverseView) const
{
    zeVec3f pivot = _origin;
    pivot.transformVector(*parentWorld);
    // transformVector leaves out the translation, so the parent's is added here.
    pivot = pivot + parentWorld->getTranslation();
    const zeVec3f toEye = inverseView->getTranslation() - pivot;

    const zeVec3f up = normalized(upDirection(toEye, *parentWorld, *inverseView));
    zeVec3f x;
    zeVec3f z;
    rotationRows(up, normalized(toEye), x, z);
    out->set({x.x, x.y, x.z, 0}, {up.x, up.y, up.z, 0}, {z.x, z.y, z.z, 0}, {pivot.x, pivot.y, pivot.z, 1});
}

} // namespace Qel::Sg
