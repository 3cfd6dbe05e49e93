/*
 * Checks how texture attributes store images by level and when they count as having an image. A
 * plain texture is judged by its level 0, a cube by level 0 of its six faces, and releaseImage
 * empties both.
 */
#include <zesg/platform/attrs/zeTextureCubeAttr.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;

namespace {

zeSmartPointer<Gfx::zeImage> makeImage()
{
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    // The image has a format and a size of 1 by 1 but is given no pixels; the tests look only at
    // which image is stored where.
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 1, 1);
    return image;
}

TEST(zeTextureAttrTest, LevelsGrowOnDemandAndReleaseDropsThem)
{
    zeSmartPointer<zeTextureAttr> texture = zeTextureAttr::_instantiateRef();
    EXPECT_FALSE(texture->imageIsPresent());
    zeSmartPointer<Gfx::zeImage> third = makeImage();
    // Setting level 2 of an empty texture grows it to three levels, with null in levels 0 and 1.
    ASSERT_TRUE(texture->setImage(third, 2));
    EXPECT_EQ(texture->getLevelCount(), 3);
    EXPECT_EQ(texture->getImage(2), third.get());
    EXPECT_EQ(texture->getImage(0), nullptr);
    EXPECT_EQ(texture->getImage(3), nullptr);
    EXPECT_FALSE(texture->imageIsPresent());
    ASSERT_TRUE(texture->setImage(makeImage(), 0));
    EXPECT_TRUE(texture->imageIsPresent());
    EXPECT_FALSE(texture->setImage(third, -1));
    texture->releaseImage();
    EXPECT_EQ(texture->getLevelCount(), 0);
    EXPECT_FALSE(texture->imageIsPresent());
}

TEST(zeTextureAttrTest, CubeNeedsAllSixFacesOfItsFirstLevel)
{
    zeSmartPointer<zeTextureCubeAttr> cube = zeTextureCubeAttr::_instantiateRef();
    // Stops one short of the face count, which leaves kNegativeZ without an image.
    for (std::int32_t face = 0; face < zeTextureCubeAttr::kFaceCount - 1; ++face)
        ASSERT_TRUE(cube->setCubeImage(makeImage(), static_cast<zeTextureCubeAttr::CUBE_FACE>(face)));
    zeSmartPointer<Gfx::zeImage> smaller = makeImage();
    // An image at level 1 does not make up for the missing level 0 of the same face.
    ASSERT_TRUE(cube->setCubeImage(smaller, zeTextureCubeAttr::kNegativeZ, 1));
    EXPECT_FALSE(cube->imageIsPresent());
    ASSERT_TRUE(cube->setCubeImage(makeImage(), zeTextureCubeAttr::kNegativeZ));
    EXPECT_TRUE(cube->imageIsPresent());
    EXPECT_EQ(cube->getCubeImage(zeTextureCubeAttr::kNegativeZ, 1), smaller.get());
    EXPECT_EQ(cube->getCubeImage(zeTextureCubeAttr::kPositiveX, 1), nullptr);
    // Faces 6 and -1 lie just outside the valid range of 0 to 5.
    EXPECT_FALSE(cube->setCubeImage(smaller, static_cast<zeTextureCubeAttr::CUBE_FACE>(6)));
    EXPECT_EQ(cube->getCubeImage(static_cast<zeTextureCubeAttr::CUBE_FACE>(-1)), nullptr);
    cube->releaseImage();
    EXPECT_FALSE(cube->imageIsPresent());
}

} // namespace
