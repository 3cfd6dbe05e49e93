/*
 * Builds the library's graph from an assimp scene. convert walks the node hierarchy, giving nodes
 * a group or transform with their metadata, meshes, cameras and lights below it, then attaches the
 * animations, collects notes on skipped content and wraps the result in lighting state and a turn
 * to the library's axes. Mesh graphs and material lists are cached by index, so nodes that show
 * the same mesh share one graph. The walk uses up the camera and light tables the constructor
 * fills and gathers the lights that wrap needs, so a converter serves one convert call. A failure
 * sets `error` and yields null.
 */
#include <zesg/import/zeSceneConverter.h>

#include <zesg/import/zeMeshConverter.h>
#include <zesg/import/zeMetadataConverter.h>
#include <zesg/import/zeModelAxes.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeNormalizeNormalsStateAttr.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/view/zeGraphBounds.h>

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace Qel::Import {

namespace {

constexpr float kDegreesPerRadian = 57.29577951f;

/// "3 animations", "1 animation".
std::string counted(std::uint64_t count, const std::string& noun, const std::string& nouns = "")
{
    // The third argument is for plurals that an added "s" would get wrong: 2 with "mesh" and
    // "meshes" gives "2 meshes".
    return std::to_string(count) + " " + (count == 1 ? noun : nouns.empty() ? noun + "s" : nouns);
}

std::string quoted(const aiString& name)
{
    std::string text = "\"";
    text.append(name.C_Str()).push_back('"');
    return text;
}

/// assimp's matrices act on column vectors (translation in the last column); the library's
/// act on row vectors (translation in the last row): one is the transpose of the other.
bool toMatrix(const aiMatrix4x4& from, Math::zeMatrix44f& to)
{
    // Row and column swap places on the way: the x translation, at row 0 and column 3 in assimp,
    // lands in m[12]. When a value is not finite the function stops with `to` partly written, so
    // the caller must not use it after false.
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
        {
            const float value = from[row][column];
            if (!std::isfinite(value))
                return false;
            to.m[column * 4 + row] = value;
        }
    return true;
}

Math::zeVec3f toVec3(const aiVector3D& v)
{
    return {v.x, v.y, v.z};
}

Math::zeVec4f toColour(const aiColor3D& c)
{
    return {c.r, c.g, c.b, 1};
}

/// The unit direction of `v`, or `otherwise` when it has none.
Math::zeVec3f directionOf(const aiVector3D& v, const Math::zeVec3f& otherwise)
{
    Math::zeVec3f direction = toVec3(v);
    const float length = direction.length();
    // Written as a negation so that a NaN length fails too; a zero vector or an overflowing length
    // also falls back. A usable (0, 0, -2) has length 2 and becomes (0, 0, -1).
    if (!(length > 0) || !std::isfinite(length))
        return otherwise;
    return (1.0f / length) * direction;
}

float brightest(const Math::zeVec4f& colour)
{
    // The floor of 0 keeps a colour with only negative channels from lowering the sums in
    // exposeSanely.
    return std::max({colour.x, colour.y, colour.z, 0.0f});
}

// Leaves the fourth component, w, as it is.
Math::zeVec4f scaled(const Math::zeVec4f& colour, float factor)
{
    return {colour.x * factor, colour.y * factor, colour.z * factor, colour.w};
}

/// Brings a file's lights to what lights a white material to white at most: the ambient of all
/// together at most kMostAmbient, and their ambient and diffuse together at most 1. Lights
/// often come with intensities meant for another renderer's exposure (or ambient as bright as
/// the light), which wash a model out here.
void exposeSanely(const std::vector<zeSmartPointer<Attrs::zeLightAttr>>& lights)
{
    constexpr float kMostAmbient = 0.2f;
    float ambient = 0;
    float diffuse = 0;
    for (const zeSmartPointer<Attrs::zeLightAttr>& light : lights)
    {
        ambient += brightest(light->getAmbient());
        // Diffuse and specular share one factor below, so the brighter of the two decides and
        // their ratio is kept.
        diffuse += std::max(brightest(light->getDiffuse()), brightest(light->getSpecular()));
    }
    // With an ambient sum of 0.5 and a diffuse sum of 2, the ambient factor is 0.2 / 0.5 = 0.4,
    // which leaves 1 - 0.2 = 0.8 for the rest and gives a diffuse factor of 0.8 / 2 = 0.4. Lights
    // are only ever dimmed: sums within the limits get the factor 1, which also keeps a sum of 0
    // from being divided by.
    const float ambientFactor = ambient > kMostAmbient ? kMostAmbient / ambient : 1.0f;
    const float diffuseFactor = diffuse > 1 - ambient * ambientFactor ? (1 - ambient * ambientFactor) / diffuse : 1.0f;
    for (const zeSmartPointer<Attrs::zeLightAttr>& light : lights)
    {
        light->setAmbient(scaled(light->getAmbient(), ambientFactor));
        light->setDiffuse(scaled(light->getDiffuse(), diffuseFactor));
        light->setSpecular(scaled(light->getSpecular(), diffuseFactor));
    }
}

/// True when every edge of the triangles in `geometry` joins two of them: a closed surface,
/// whose back faces are never seen. Corners at the same place count as one, so seams where
/// vertices split for their texture coordinates or normals do not open the surface.
bool isClosed(const aiMesh& mesh)
{
    // Meshes of lines or points have no back faces to show, so they count as closed and
    // showBackFaces leaves them alone. Past this test the faces have the three corners the edge
    // loop relies on.
    if (mesh.mPrimitiveTypes != aiPrimitiveType_TRIANGLE)
        return true;
    // Numbers the distinct places in order of appearance. Emplacing a place already known returns
    // its old number, so three vertices of which the first and last coincide give 0, 1, 0.
    // Coordinates must be equal; near ones stay apart.
    std::map<std::tuple<float, float, float>, std::uint32_t> places;
    std::vector<std::uint32_t> placeOf(mesh.mNumVertices);
    for (std::uint32_t v = 0; v < mesh.mNumVertices; ++v)
    {
        const aiVector3D& p = mesh.mVertices[v];
        placeOf[v] = places.emplace(std::tuple{p.x, p.y, p.z}, static_cast<std::uint32_t>(places.size())).first->second;
    }
    // An edge walked one way by one triangle is walked the other way by its neighbour.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> edges;
    // Triangles 0, 1, 2 and 2, 1, 3 share the edge between 1 and 2: the first walks it upwards for
    // +1, the second downwards for -1, and it ends at 0. The edge from 0 to 1 has one triangle and
    // stays at +1, so the surface is open. Two neighbours wound in opposite senses add up to 2 or
    // -2 and open it as well.
    for (std::uint32_t f = 0; f < mesh.mNumFaces; ++f)
        for (std::uint32_t corner = 0; corner < 3; ++corner)
        {
            const std::uint32_t from = placeOf[mesh.mFaces[f].mIndices[corner]];
            const std::uint32_t to = placeOf[mesh.mFaces[f].mIndices[(corner + 1) % 3]];
            edges[{std::min(from, to), std::max(from, to)}] += from < to ? 1 : -1;
        }
    return std::all_of(edges.begin(), edges.end(), [](const auto& edge) { return edge.second == 0; });
}

} // namespace

// Assimp ties a camera or light to its node by an equal name, so the tables go from name to index.
// Null entries are left out here, which is why addCamera and addLight can use their index
// unchecked.
zeSceneConverter::zeSceneConverter(const aiScene& scene, std::string folder)
    : _scene(scene), _textures(scene, std::move(folder)), _materials(_textures), _animations(scene)
{
    for (std::uint32_t i = 0; i < scene.mNumCameras; ++i)
        if (scene.mCameras[i] != nullptr)
            _camerasOfNode.emplace(scene.mCameras[i]->mName.C_Str(), i);
    for (std::uint32_t i = 0; i < scene.mNumLights; ++i)
        if (scene.mLights[i] != nullptr)
            _lightsOfNode.emplace(scene.mLights[i]->mName.C_Str(), i);
}

// `name` becomes the root's name, and its extension can decide the file's axes, so it has to be
// the file name with its extension. The order matters: wrap needs the lights the walk has
// gathered, and the bounds are stored last, when the graph is whole.
zeSmartPointer<Sg::zeNode> zeSceneConverter::convert(const std::string& name, std::string& error)
{
    if (_scene.mRootNode == nullptr)
    {
        error = "the file holds no scene (no root node)";
        return nullptr;
    }
    zeSmartPointer<Sg::zeGroup> hierarchy = convertHierarchy(error);
    if (!hierarchy)
        return nullptr;
    _animations.attach(hierarchy, _notes);
    noteSkippedContent();
    zeSmartPointer<Sg::zeNode> root = wrap(hierarchy, name);
    View::zeGraphBounds::store(root);
    return root;
}

// Walks depth first with its own stack, so a deep file cannot exhaust the call stack.
zeSmartPointer<Sg::zeGroup> zeSceneConverter::convertHierarchy(std::string& error)
{
    struct Pending
    {
        const aiNode* node;
        // A plain pointer is enough: a group is hung under its parent, or held by `top`, before
        // its children are put on the stack.
        Sg::zeGroup* parent;
        std::int32_t depth;
    };
    std::vector<Pending> pending = {{_scene.mRootNode, nullptr, 1}};
    std::set<const aiNode*> seen;
    zeSmartPointer<Sg::zeGroup> top;
    while (!pending.empty())
    {
        const auto [node, parent, depth] = pending.back();
        pending.pop_back();
        // Any second visit is refused, so a node listed under two parents fails like a true cycle.
        // This also guarantees that the loop ends.
        if (!seen.insert(node).second)
        {
            error = "the node hierarchy has a cycle through node " + quoted(node->mName);
            return nullptr;
        }
        // The root has depth 1, so exactly kMaxDepth levels are accepted.
        if (depth > kMaxDepth)
        {
            error = "the node hierarchy is deeper than " + std::to_string(kMaxDepth) + " levels";
            return nullptr;
        }
        zeSmartPointer<Sg::zeGroup> group = makeGroup(*node, error);
        if (!group)
            return nullptr;
        if (zeSmartPointer<Sg::zeHashedUserInfo> metadata = zeMetadataConverter::convert(node->mMetaData))
            group->appendChild(metadata);
        if (!addMeshes(*node, *group, error))
            return nullptr;
        addCamerasAndLights(node->mName.C_Str(), *group);
        if (parent != nullptr)
            parent->appendChild(group);
        else
            top = group;
        // The last child is pushed first because the stack hands back the newest entry: for A, B,
        // C the pushes run C, B, A, and A is converted next. Children thus keep the file's order.
        for (std::uint32_t i = node->mNumChildren; i > 0; --i)
            if (node->mChildren[i - 1] != nullptr)
                pending.push_back({node->mChildren[i - 1], group, depth + 1});
    }
    // Cameras and lights whose node is missing stay in the model, at its top.
    for (const auto& [nodeName, camera] : _camerasOfNode)
        addCamera(camera, *top);
    for (const auto& [nodeName, light] : _lightsOfNode)
        addLight(light, *top);
    return top;
}

// The result is a plain group or a transform, and callers treat both as a group. Null means the
// matrix was not finite, with `error` set.
zeSmartPointer<Sg::zeGroup> zeSceneConverter::makeGroup(const aiNode& node, std::string& error) const
{
    zeSmartPointer<Sg::zeGroup> group;
    // A node the animations drive gets a transform even when its matrix is the identity, as its
    // motion needs a matrix to change.
    if (node.mTransformation.IsIdentity() && !_animations.drives(node))
        group = Sg::zeGroup::_instantiateRef();
    else
    {
        Math::zeMatrix44f matrix;
        if (!toMatrix(node.mTransformation, matrix))
        {
            error = "node " + quoted(node.mName) + " has a transform that is not finite (NaN or infinite)";
            return nullptr;
        }
        zeSmartPointer<Sg::zeTransform> transform = Sg::zeTransform::_instantiateRef();
        transform->setMatrix(&matrix);
        group = transform.get();
    }
    group->setName(node.mName.C_Str());
    return group;
}

// One bad mesh fails the whole import: false travels up through convertHierarchy to convert, which
// returns null.
bool zeSceneConverter::addMeshes(const aiNode& node, Sg::zeGroup& group, std::string& error)
{
    for (std::uint32_t i = 0; i < node.mNumMeshes; ++i)
    {
        const std::uint32_t mesh = node.mMeshes[i];
        if (mesh >= _scene.mNumMeshes || _scene.mMeshes[mesh] == nullptr)
        {
            error = "node " + quoted(node.mName) + " names mesh " + std::to_string(mesh) + " of " +
                    std::to_string(_scene.mNumMeshes);
            return false;
        }
        Sg::zeNode* graph = meshGraph(mesh, error);
        if (graph == nullptr)
            return false;
        group.appendChild(graph);
    }
    return true;
}

// The graph is the material's attribute set with the geometry below it, or with a set that turns
// culling off between the two. The plain pointer returned stays valid because _meshGraphs holds
// the graph. Failures are not cached, as the first one ends the conversion.
Sg::zeNode* zeSceneConverter::meshGraph(std::uint32_t index, std::string& error)
{
    if (auto found = _meshGraphs.find(index); found != _meshGraphs.end())
        return found->second;
    const aiMesh& mesh = *_scene.mMeshes[index];
    const std::string label =
        mesh.mName.length > 0 ? "mesh " + quoted(mesh.mName) : "mesh " + std::to_string(index);
    zeSmartPointer<Attrs::zeGeometryAttr> shape = zeMeshConverter::convert(mesh, label, error);
    // A failed shape skips the material, so the one null test below covers both failures.
    // materialAttributes also checks the material index, and the set's name further down relies on
    // that when it reads mMaterials.
    Attrs::zeAttrList* attributes = shape ? materialAttributes(mesh.mMaterialIndex, error) : nullptr;
    if (attributes == nullptr)
        return nullptr;
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    geometry->setName(mesh.mName.C_Str());
    geometry->addGeometryAttr(shape);
    zeSmartPointer<Sg::zeAttrSet> material = Sg::zeAttrSet::_instantiateRef();
    material->setName(_scene.mMaterials[mesh.mMaterialIndex]->GetName().C_Str());
    // Each attribute set owns its list; meshes of one material share the attributes it holds.
    for (std::int32_t i = 0; i < attributes->getCount(); ++i)
        material->appendAttr(attributes->get(i));
    material->appendChild(showBackFaces(mesh, geometry));
    _meshGraphs.emplace(index, material);
    return material;
}

// Gives back the geometry itself for a closed surface. Otherwise culling is switched off in a set
// of its own around this geometry, so other meshes of the same material keep theirs.
zeSmartPointer<Sg::zeNode> zeSceneConverter::showBackFaces(const aiMesh& mesh, Sg::zeNode* geometry)
{
    if (isClosed(mesh))
        return geometry;
    zeSmartPointer<Attrs::zeCullFaceAttr> culling = Attrs::zeCullFaceAttr::_instantiateRef();
    culling->setEnable(false);
    zeSmartPointer<Sg::zeAttrSet> open = Sg::zeAttrSet::_instantiateRef();
    open->setName("open surface: both sides drawn");
    open->appendAttr(culling);
    open->appendChild(geometry);
    return open.get();
}

// Converts a material at its first use and answers later calls from _materialLists, which keeps
// the list alive behind the plain pointer returned.
Attrs::zeAttrList* zeSceneConverter::materialAttributes(std::uint32_t index, std::string& error)
{
    if (auto found = _materialLists.find(index); found != _materialLists.end())
        return found->second;
    if (index >= _scene.mNumMaterials || _scene.mMaterials[index] == nullptr)
    {
        error = "a mesh names material " + std::to_string(index) + " of " + std::to_string(_scene.mNumMaterials);
        return nullptr;
    }
    zeSmartPointer<Attrs::zeAttrList> attributes = _materials.convert(*_scene.mMaterials[index], error);
    if (!attributes)
        return nullptr;
    _materialLists.emplace(index, attributes);
    return attributes;
}

// Entries are erased as they are placed, so of several nodes with one name the first visited gets
// them, and what remains after the walk belongs to no node. The erase sits in the loop's step,
// after the index has been read, and returns the next entry.
void zeSceneConverter::addCamerasAndLights(const std::string& nodeName, Sg::zeGroup& group)
{
    for (auto [at, end] = _camerasOfNode.equal_range(nodeName); at != end; at = _camerasOfNode.erase(at))
        addCamera(at->second, group);
    for (auto [at, end] = _lightsOfNode.equal_range(nodeName); at != end; at = _lightsOfNode.erase(at))
        addLight(at->second, group);
}

void zeSceneConverter::addCamera(std::uint32_t index, Sg::zeGroup& group) const
{
    const aiCamera& from = *_scene.mCameras[index];
    zeSmartPointer<Sg::zeCamera> camera = Sg::zeCamera::_instantiateRef();
    camera->setName(from.mName.C_Str());
    // assimp's readers store the whole horizontal angle.
    camera->setHorizontalFieldOfView(std::isfinite(from.mHorizontalFOV) ? from.mHorizontalFOV * kDegreesPerRadian : 45);
    camera->setNearPlane(from.mClipPlaneNear);
    camera->setFarPlane(from.mClipPlaneFar);
    // The extents give a perspective camera's frame its shape, so that pictures of another
    // shape show the whole frame.
    if (from.mAspect > 0 && std::isfinite(from.mAspect))
    {
        // The half height is 1, so an aspect of 1.5 gives a frame from -1.5 to 1.5 across and -1
        // to 1 upwards.
        camera->setLeft(-from.mAspect);
        camera->setRight(from.mAspect);
        camera->setBottom(-1);
        camera->setTop(1);
    }
    // Replaces the extents set above. The width counts from the centre to the side: 4 with an
    // aspect of 2 gives -4 to 4 across and -2 to 2 upwards, and without an aspect the frame is
    // square.
    if (from.mOrthographicWidth > 0)
    {
        const float height = from.mAspect > 0 ? from.mOrthographicWidth / from.mAspect : from.mOrthographicWidth;
        camera->setProjectionType(Sg::CameraOrthographic);
        camera->setLeft(-from.mOrthographicWidth);
        camera->setRight(from.mOrthographicWidth);
        camera->setBottom(-height);
        camera->setTop(height);
    }
    // A camera looks down its node's -z axis with y up unless it says otherwise.
    const Math::zeVec3f eye = toVec3(from.mPosition);
    const Math::zeVec3f look = directionOf(from.mLookAt, {0, 0, -1});
    const Math::zeVec3f up = directionOf(from.mUp, {0, 1, 0});
    // A camera in the default pose needs no transform of its own and hangs straight under the
    // node's group.
    const bool placed = !(eye == Math::zeVec3f(0, 0, 0) && look == Math::zeVec3f(0, 0, -1) && up == Math::zeVec3f(0, 1, 0));
    Math::zeMatrix44f view;
    Math::zeMatrix44f place;
    // The view matrix leads from the node's space to the camera's, so its inverse places the
    // camera in the node. If either matrix cannot be made, the camera is still added, in the
    // default pose.
    if (!placed || !view.makeLookAtDirection(eye, look, up) || !place.invertAffine(view))
    {
        group.appendChild(camera);
        return;
    }
    zeSmartPointer<Sg::zeTransform> frame = Sg::zeTransform::_instantiateRef();
    frame->setMatrix(&place);
    frame->appendChild(camera);
    group.appendChild(frame);
}

void zeSceneConverter::addLight(std::uint32_t index, Sg::zeGroup& group)
{
    const aiLight& from = *_scene.mLights[index];
    zeSmartPointer<Attrs::zeLightAttr> light = Attrs::zeLightAttr::_instantiateRef();
    switch (from.mType)
    {
    // An ambient light becomes a directional one whose diffuse and specular are set to black
    // further down, so only its ambient colour counts.
    case aiLightSource_DIRECTIONAL:
    case aiLightSource_AMBIENT:
        light->setType(Attrs::zeLightAttr::kDirectional);
        break;
    case aiLightSource_POINT:
        light->setType(Attrs::zeLightAttr::kPoint);
        break;
    case aiLightSource_SPOT:
        light->setType(Attrs::zeLightAttr::kSpot);
        light->setCutOffAngle(std::min(90.0f, from.mAngleOuterCone * kDegreesPerRadian));
        break;
    // Area and undefined lights leave before anything is added to the graph or to _lights;
    // noteSkippedContent reports them.
    default:
        return;
    }
    light->setPosition(toVec3(from.mPosition));
    light->setDirection(directionOf(from.mDirection, {0, 0, -1}));
    light->setAmbient(toColour(from.mColorAmbient));
    light->setDiffuse(from.mType == aiLightSource_AMBIENT ? Math::zeVec4f(0, 0, 0, 1) : toColour(from.mColorDiffuse));
    light->setSpecular(from.mType == aiLightSource_AMBIENT ? Math::zeVec4f(0, 0, 0, 1) : toColour(from.mColorSpecular));
    // When no term is positive, the attribute keeps the attenuation it was created with.
    const bool attenuated = from.mAttenuationConstant > 0 || from.mAttenuationLinear > 0 || from.mAttenuationQuadratic > 0;
    // A constant term under 1 would make the light brighter than its colour near it.
    if (attenuated)
        light->setAttenuation(std::max(from.mAttenuationConstant, 1.0f), from.mAttenuationLinear,
                              from.mAttenuationQuadratic);
    zeSmartPointer<Sg::zeLightSet> set = Sg::zeLightSet::_instantiateRef();
    set->setName(from.mName.C_Str());
    set->appendLightAttr(light);
    group.appendChild(set);
    // Remembered for wrap, which balances the brightness of all lights together and switches them
    // on at the root.
    _lights.push_back(light);
}

// From the top down the result is the light states, the lighting and normalizing attributes, the
// turn of axes where one is needed, and the hierarchy.
zeSmartPointer<Sg::zeNode> zeSceneConverter::wrap(Sg::zeNode* hierarchy, const std::string& name)
{
    zeSmartPointer<Attrs::zeLightingStateAttr> lighting = Attrs::zeLightingStateAttr::_instantiateRef();
    lighting->setEnable(true);
    // Files in centimetres or inches scale their nodes; the normals must stay unit long under
    // every view, not only under the file's cameras, whose views undo the scale.
    zeSmartPointer<Attrs::zeNormalizeNormalsStateAttr> normalize = Attrs::zeNormalizeNormalsStateAttr::_instantiateRef();
    normalize->setEnable(true);
    zeSmartPointer<Sg::zeAttrSet> lit = Sg::zeAttrSet::_instantiateRef();
    lit->appendAttr(lighting);
    lit->appendAttr(normalize);
    // Has to wait until the walk is over, since the factors depend on the sum over all lights.
    exposeSanely(_lights);
    lit->appendChild(turnToLibraryAxes(hierarchy, name));
    zeSmartPointer<Sg::zeLightStateSet> root = Sg::zeLightStateSet::_instantiateRef();
    root->setName(name.c_str());
    // Switched on at the root, above the whole model, so that a light reaches more than the meshes
    // under its own node.
    for (const zeSmartPointer<Attrs::zeLightAttr>& light : _lights)
    {
        zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
        on->setLight(light);
        on->setState(true);
        root->appendLightStateAttr(on);
    }
    root->appendChild(lit);
    return root;
}

// The turn goes above the whole hierarchy, so cameras and lights turn along with the meshes. For a
// .blend file that states no axes, up is +z, and the point (0, 0, 1) goes to (0, 1, 0).
zeSmartPointer<Sg::zeNode> zeSceneConverter::turnToLibraryAxes(Sg::zeNode* hierarchy, const std::string& name) const
{
    const zeModelAxes axes = zeModelAxes::of(_scene, name);
    if (axes.isLibraryWay())
        return hierarchy;
    const Math::zeMatrix44f rotation = axes.toLibraryWay();
    zeSmartPointer<Sg::zeTransform> turn = Sg::zeTransform::_instantiateRef();
    turn->setName("file axes to y up, front +z");
    turn->setMatrix(&rotation);
    turn->appendChild(hierarchy);
    return turn.get();
}

void zeSceneConverter::noteSkippedContent()
{
    if (_scene.mNumSkeletons > 0)
        _notes.push_back("skipped " + counted(_scene.mNumSkeletons, "skeleton") + ": not imported yet");
    // Sums over the scene's meshes, so there is one note per kind: two meshes with 20 and 30 bones
    // give "skipped the skins of 2 meshes (50 bones): drawn in their rest pose". A mesh counts
    // once however many nodes show it.
    std::uint64_t skinned = 0;
    std::uint64_t bones = 0;
    std::uint64_t morphed = 0;
    std::uint64_t targets = 0;
    for (std::uint32_t i = 0; i < _scene.mNumMeshes; ++i)
        if (const aiMesh* mesh = _scene.mMeshes[i])
        {
            skinned += mesh->mNumBones > 0 ? 1 : 0;
            bones += mesh->mNumBones;
            morphed += mesh->mNumAnimMeshes > 0 ? 1 : 0;
            targets += mesh->mNumAnimMeshes;
        }
    if (skinned > 0)
        _notes.push_back("skipped the skins of " + counted(skinned, "mesh", "meshes") + " (" + counted(bones, "bone") +
                         "): drawn in their rest pose");
    if (morphed > 0)
        _notes.push_back("skipped " + counted(targets, "morph target") + " of " + counted(morphed, "mesh", "meshes"));
    // Counts the light types addLight turns away, so the two must change together. Undefined
    // lights are reported as area lights too.
    std::uint64_t otherLights = 0;
    for (std::uint32_t i = 0; i < _scene.mNumLights; ++i)
        if (_scene.mLights[i] != nullptr &&
            (_scene.mLights[i]->mType == aiLightSource_AREA || _scene.mLights[i]->mType == aiLightSource_UNDEFINED))
            ++otherLights;
    if (otherLights > 0)
        _notes.push_back("skipped " + counted(otherLights, "area light") + ": not drawn");
}

} // namespace Qel::Import
