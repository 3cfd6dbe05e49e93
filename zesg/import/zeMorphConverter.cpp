/*
 * Turns the morph targets of one mesh into a morph base of sparse displacements and an instance
 * that weights them. The constructor first walks the node tree and records, per mesh index, the
 * name of the first node that shows the mesh. convert hands that index to findChannel, which looks
 * for a channel named after the mesh or after that node, and a channel with usable key times
 * becomes a repeating sequence on the instance, its ticks turned into nanoseconds. A bad target or
 * channel costs a note, not the mesh.
 */
#include <zesg/import/zeMorphConverter.h>

#include <assimp/scene.h>

#include <cmath>

namespace Qel::Import {

namespace {

// Deeper hierarchies are refused by the scene converter before meshes are converted.
constexpr std::int32_t kMaxDepth = 1000;
// assimp's default when a file gives no rate.
constexpr double kDefaultTicksPerSecond = 25;

bool isFinite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads `count` vectors without testing the pointer, so callers check for null first. A count of 0
// passes.
bool allFinite(const aiVector3D* values, unsigned count)
{
    for (unsigned v = 0; v < count; ++v)
        if (!isFinite(values[v]))
            return false;
    return true;
}

/// The vertices `target` moves away from `base`, and by how much.
void displacements(const aiVector3D* base, const aiVector3D* target, unsigned count, Core::zeIntList& indices,
                   Math::zeVec3fList& moves)
{
    for (unsigned v = 0; v < count; ++v)
    {
        // A target holds whole positions or normals, not offsets: base (1, 0, 0) and target (1, 2,
        // 0) give the move (0, 2, 0). The test against 0 is exact, so even a tiny move is kept.
        // Both lists grow together: entry n of one belongs to entry n of the other.
        const aiVector3D d = target[v] - base[v];
        if (d.x == 0 && d.y == 0 && d.z == 0)
            continue;
        indices.append(static_cast<std::int32_t>(v));
        moves.append({d.x, d.y, d.z});
    }
}

// Equal neighbours pass, as in 0, 10, 10, while a step back as in 0, 10, 5 fails. A channel
// without keys passes.
bool ascendingFiniteTimes(const aiMeshMorphAnim& channel)
{
    for (unsigned k = 0; k < channel.mNumKeys; ++k)
        if (!std::isfinite(channel.mKeys[k].mTime) || (k > 0 && channel.mKeys[k].mTime < channel.mKeys[k - 1].mTime))
            return false;
    return true;
}

// 50 ticks at 25 per second are 2 s, so 2000000000; the cast drops fractions of a nanosecond. The
// rate must not be 0, which findChannel sees to.
std::int64_t nanoseconds(double ticks, double ticksPerSecond)
{
    return static_cast<std::int64_t>(ticks / ticksPerSecond * 1e9);
}

zeSmartPointer<Sg::zeMorphSequence> sequenceOf(const aiMeshMorphAnim& channel, std::int32_t targets,
                                               double ticksPerSecond, double durationTicks)
{
    zeSmartPointer<Sg::zeMorphSequence> sequence = Sg::zeMorphSequence::_instantiateRef();
    sequence->setCoefficientCount(targets);
    sequence->setKeyFrameCount(static_cast<std::int32_t>(channel.mNumKeys));
    for (unsigned k = 0; k < channel.mNumKeys; ++k)
    {
        const aiMeshMorphKey& key = channel.mKeys[k];
        const auto keyIndex = static_cast<std::int32_t>(k);
        sequence->setTime(keyIndex, nanoseconds(key.mTime, ticksPerSecond));
        // A key lists only the targets it weights, so all of them are set to 0 first and those it
        // leaves out count as unmoved.
        for (std::int32_t t = 0; t < targets; ++t)
            sequence->setKeyCoefficient(t, keyIndex, 0.0f);
        // With 3 targets, a key with values 0 and 5 and weights 0.5 and 1 sets target 0 to 0.5 and
        // ignores 5, which is out of range. If a key names a target twice, the later weight wins.
        for (unsigned j = 0; j < key.mNumValuesAndWeights; ++j)
            if (key.mValues[j] < static_cast<unsigned>(targets) && std::isfinite(key.mWeights[j]))
                sequence->setKeyCoefficient(static_cast<std::int32_t>(key.mValues[j]), keyIndex,
                                            static_cast<float>(key.mWeights[j]));
    }
    // The cycle is the animation's length, never shorter than the keys.
    const std::int64_t duration = nanoseconds(durationTicks, ticksPerSecond);
    if (std::isfinite(durationTicks) && duration > sequence->getDuration())
        sequence->setDuration(duration);
    sequence->setPlayMode(Sg::zeMorphSequence::REPEAT);
    return sequence;
}

} // namespace

// Keeps a reference to the scene, which must outlive the converter.
zeMorphConverter::zeMorphConverter(const aiScene& scene) : _scene(scene)
{
    collectNodes(scene.mRootNode, 1);
}

void zeMorphConverter::collectNodes(const aiNode* node, std::int32_t depth)
{
    // The limit also bounds the recursion when a node leads back to one of its ancestors.
    if (node == nullptr || depth > kMaxDepth)
        return;
    // emplace leaves an existing entry alone, so the first node visited keeps the mesh; a node's
    // own meshes are entered before those of its children.
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        _nodeOfMesh.emplace(node->mMeshes[i], node->mName.C_Str());
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectNodes(node->mChildren[i], depth + 1);
}

// Searches animations and channels in file order and stops at the first match. The two output
// values are written only on a match, so the caller's defaults survive a null result.
const aiMeshMorphAnim* zeMorphConverter::findChannel(const std::string& meshName, std::uint32_t index,
                                                     double& ticksPerSecond, double& durationTicks) const
{
    const auto node = _nodeOfMesh.find(index);
    for (unsigned a = 0; a < _scene.mNumAnimations; ++a)
    {
        const aiAnimation* animation = _scene.mAnimations[a];
        for (unsigned c = 0; animation != nullptr && c < animation->mNumMorphMeshChannels; ++c)
        {
            const aiMeshMorphAnim* channel = animation->mMorphMeshChannels[c];
            if (channel == nullptr)
                continue;
            const std::string name = channel->mName.C_Str();
            // Either name will do, and the channel's place decides, not which of the names it
            // matched. A mesh no node shows can be found by its own name only.
            if (name != meshName && (node == _nodeOfMesh.end() || name != node->second))
                continue;
            const bool rated = std::isfinite(animation->mTicksPerSecond) && animation->mTicksPerSecond > 0;
            ticksPerSecond = rated ? animation->mTicksPerSecond : kDefaultTicksPerSecond;
            durationTicks = animation->mDuration;
            return channel;
        }
    }
    return nullptr;
}

// `index` is the mesh's place in the scene, the key under which the constructor stored its node. A
// shape without a vertex array gives null as well.
zeSmartPointer<Sg::zeMorphInstance> zeMorphConverter::convert(const aiMesh& mesh, std::uint32_t index,
                                                              Attrs::zeGeometryAttr& shape,
                                                              std::vector<std::string>& notes) const
{
    if (mesh.mNumAnimMeshes == 0 || shape.getVertexArray() == nullptr)
        return nullptr;
    const std::string label = "mesh \"" + std::string(mesh.mName.C_Str()) + "\"";
    const auto targets = static_cast<std::int32_t>(mesh.mNumAnimMeshes);
    zeSmartPointer<Sg::zeMorphBase> base = Sg::zeMorphBase::_instantiateRef();
    base->setVertexArray(shape.getVertexArray());
    base->setIndexArray(shape.getIndexArray());
    base->configurePrimitive(shape.getPrimitiveType(), shape.getPrimitiveCount(), shape.getFirstIndex());
    base->setMaxCoefficients(targets);
    // Normals are moved only if the mesh has some to measure from and the shape's vertices have
    // room for them.
    const bool normals = mesh.mNormals != nullptr && shape.getVertexFormat().hasNormals();
    for (std::int32_t t = 0; t < targets; ++t)
    {
        const aiAnimMesh* target = mesh.mAnimMeshes[t];
        if (target == nullptr || target->mNumVertices != mesh.mNumVertices ||
            (target->mVertices != nullptr && !allFinite(target->mVertices, target->mNumVertices)) ||
            (target->mNormals != nullptr && !allFinite(target->mNormals, target->mNumVertices)))
        {
            notes.push_back("skipped morph target " + std::to_string(t) + " of " + label +
                            ": its vertices do not match the mesh or are not finite");
            // The skipped target keeps its number, so the later ones still match the target
            // numbers the channel's keys use.
            continue;
        }
        for (const bool position : {true, false})
        {
            const aiVector3D* moved = position ? target->mVertices : target->mNormals;
            if (moved == nullptr || (!position && !normals))
                continue;
            zeSmartPointer<Core::zeIntList> indices = Core::zeIntList::_instantiateRef();
            zeSmartPointer<Math::zeVec3fList> moves = Math::zeVec3fList::_instantiateRef();
            displacements(position ? mesh.mVertices : mesh.mNormals, moved, mesh.mNumVertices, *indices, *moves);
            if (position)
            {
                base->setPositionIndexArray(t, indices);
                base->setPositionDisplacementVec(t, moves);
            }
            else
            {
                base->setNormalIndexArray(t, indices);
                base->setNormalDisplacementVec(t, moves);
            }
        }
    }
    zeSmartPointer<Sg::zeMorphInstance> instance = Sg::zeMorphInstance::_instantiateRef();
    instance->setName(mesh.mName.C_Str());
    instance->setBase(base);
    for (std::int32_t t = 0; t < targets; ++t)
        if (mesh.mAnimMeshes[t] != nullptr && std::isfinite(mesh.mAnimMeshes[t]->mWeight))
            instance->setCoefficient(t, mesh.mAnimMeshes[t]->mWeight);
    double ticksPerSecond = kDefaultTicksPerSecond;
    double durationTicks = 0;
    if (const aiMeshMorphAnim* channel = findChannel(mesh.mName.C_Str(), index, ticksPerSecond, durationTicks))
    {
        if (ascendingFiniteTimes(*channel))
            instance->setMorphSequence(sequenceOf(*channel, targets, ticksPerSecond, durationTicks));
        else
            notes.push_back("skipped the morph channel of " + label + ": its key times are not finite or not ascending");
    }
    // Comes after the base, weights and sequence are set, so that it works on the finished
    // instance.
    instance->update();
    return instance;
}

} // namespace Qel::Import
