/*
 * Builds four sets of file contents around scene descriptions, mixing well-formed objects with
 * ones that break the usual shape. The helpers go through the classes' setters for the most part,
 * and append to a list or set a field directly where an odd value is wanted. The public function
 * wraps each result as one named entry and pairs it with a file name; the scene info goes into the
 * separate info list, beside the graph it describes.
 */
#include "fuzz/zeSceneFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGraphPath.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/scene/zeHashedUserInfo.h>
#include <zesg/sg/scene/zeNodeRefResolver.h>
#include <zesg/sg/scene/zeSceneInfo.h>
#include <zesg/sg/scene/zeSimpleUserInfo.h>
#include <zesg/sg/scene/zeStringKey.h>
#include <zesg/sg/scene/zeStringValue.h>

#include <initializer_list>

namespace Qel::Fuzz {

namespace {

// A null key or value leaves that part of the property unset, which is how the keyless and
// valueless seeds are made.
zeSmartPointer<Sg::zeProperty> property(const char* key, const char* value)
{
    zeSmartPointer<Sg::zeProperty> p = make<Sg::zeProperty>();
    if (key != nullptr)
    {
        zeSmartPointer<Sg::zeStringKey> k = make<Sg::zeStringKey>();
        k->setValue(key);
        p->setKey(k);
    }
    if (value != nullptr)
    {
        zeSmartPointer<Sg::zeStringValue> v = make<Sg::zeStringValue>();
        v->setValue(value);
        p->setValue(v);
    }
    return p;
}

// root ─┬─ hashed (three properties) ── simple (a repeated key, a null entry, a keyless property)
//       └─ damaged hashed (out of order, a repeated key, keyless)
zeSmartPointer<Sg::zeGroup> makeUserInfos()
{
    zeSmartPointer<Sg::zeHashedUserInfo> hashed = make<Sg::zeHashedUserInfo>();
    for (const char* key : {"material", "author", "lod"})
        hashed->insertProperty(property(key, "value"));
    zeSmartPointer<Sg::zeSimpleUserInfo> simple = make<Sg::zeSimpleUserInfo>();
    simple->appendProperty(property("tag", "a"));
    simple->appendProperty(property("tag", "b"));
    simple->appendProperty(nullptr);
    simple->appendProperty(property(nullptr, "keyless"));
    simple->appendProperty(property("novalue", nullptr));
    hashed->appendChild(simple);
    zeSmartPointer<Sg::zeHashedUserInfo> damaged = make<Sg::zeHashedUserInfo>();
    // Appending to the list itself goes round insertProperty, so the entries are added in just
    // this order: z, a, a, one without a key, m. The element type is spelled out because it cannot
    // be deduced from a list that mixes string literals and nullptr.
    for (const char* key : std::initializer_list<const char*>{"z", "a", "a", nullptr, "m"})
        damaged->getPropertyList()->append(property(key, "x"));
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    root->appendChild(hashed);
    root->appendChild(damaged);
    return root;
}

// root ─┬─ left ──┐
//       └─ right ─┴─ rig (textured) ── camera
zeSmartPointer<Sg::zeSceneInfo> makeSceneInfo()
{
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    zeSmartPointer<Sg::zeGroup> left = make<Sg::zeGroup>();
    zeSmartPointer<Sg::zeGroup> right = make<Sg::zeGroup>();
    zeSmartPointer<Sg::zeAttrSet> rig = make<Sg::zeAttrSet>();
    rig->appendAttr(make<Attrs::zeTextureAttr>());
    rig->appendChild(make<Sg::zeCamera>());
    // rig gets two parents, so its one camera is reached by two paths, through left and through
    // right.
    left->appendChild(rig);
    right->appendChild(rig);
    root->appendChild(left);
    root->appendChild(right);
    zeSmartPointer<Sg::zeSceneInfo> info = make<Sg::zeSceneInfo>();
    info->setName("scene.zeb");
    info->setSceneGraph(root);
    // Both lists describe the scene graph, so these calls must follow setSceneGraph.
    info->updateTextureList();
    info->updateCameraList();
    info->setAnimationBegin(-5);
    info->setAnimationEnd(1'000'000'000);
    // left is already part of the scene graph, so the info refers to it by two routes.
    info->getSceneGraphList()->append(left);
    return info;
}

zeSmartPointer<Core::zeObjectList> makeGraphPaths()
{
    zeSmartPointer<Sg::zeGroup> root = make<Sg::zeGroup>();
    zeSmartPointer<Sg::zeNode> leaf = make<Sg::zeNode>();
    root->appendChild(leaf);
    zeSmartPointer<Sg::zeGraphPath> sound = make<Sg::zeGraphPath>();
    sound->configure(root, leaf, 0);
    zeSmartPointer<Sg::zeGraphPath> wrong = make<Sg::zeGraphPath>();
    // Here leaf is given before root, the reverse of their order in the graph, and a null is then
    // added to the node list.
    wrong->configure(leaf.get());
    wrong->configure(root.get());
    wrong->getNodeList()->append(nullptr);
    zeSmartPointer<Sg::zeGraphPathList> paths = make<Sg::zeGraphPathList>();
    paths->append(sound);
    paths->append(wrong);
    paths->append(make<Sg::zeGraphPath>());
    return paths;
}

zeSmartPointer<Core::zeObjectList> makeReferences()
{
    zeSmartPointer<Core::zeObjectList> references = make<Core::zeObjectList>();
    struct
    {
        const char* file;
        const char* type;
        std::int32_t nth;
    } const kinds[] = {{"other.zeb", "zeCamera", 1},   {"../outside.zeb", nullptr, 1}, {"/etc/scene.zeb", nullptr, 2},
                       {"other.zeb", "zeNoSuchClass", 1}, {"", nullptr, -5}};
    for (const auto& kind : kinds)
    {
        zeSmartPointer<Sg::zeNodeRefResolver> resolver = make<Sg::zeNodeRefResolver>();
        resolver->setFilename(kind.file);
        resolver->setNodeName("node");
        // The type is kept as a string, so a name that matches no class can be stored; three of
        // the five kinds leave it null.
        resolver->_nodeType = Core::zeStringRef(kind.type);
        resolver->setNthNode(kind.nth);
        references->append(resolver);
    }
    return references;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeSceneFuzzSeedGraphs()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    // single takes a plain pointer, and the pointer that makeUserInfos returns dies with this
    // statement; from then on the entry's own pointer keeps the graph alive.
    seeds.emplace_back("seed-user-info.zeb", single(makeUserInfos(), "root"));
    zeSmartPointer<Sg::zeSceneInfo> info = makeSceneInfo();
    // The entry is the very graph the info refers to, so the contents reach one graph both by name
    // and through the info.
    Core::zeZEBContents scene = single(info->getSceneGraph(), "root");
    scene.infos.emplace_back(info);
    seeds.emplace_back("seed-scene-info.zeb", scene);
    seeds.emplace_back("seed-graph-paths.zeb", single(makeGraphPaths(), "paths"));
    seeds.emplace_back("seed-node-references.zeb", single(makeReferences(), "references"));
    return seeds;
}

} // namespace Qel::Fuzz
