/*
 * Builds three small object graphs in memory, to be written as scene files: a lone leaf, two
 * holders that share one leaf, and a chain of nine holders. One helper fills a leaf and another
 * wraps a root object as the single named entry of a file's contents. Registering the classes is a
 * separate call, which the corpus writer makes before it asks for the graphs.
 */
#include "fuzz/zeFuzzSchema.h"

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Fuzz {

ZE_DEFINE_OBJECT(zeFuzzLeaf)
ZE_DEFINE_FIELDS(zeFuzzLeaf)
ZE_DEFINE_OBJECT(zeFuzzHolder, zeFuzzLeaf)
ZE_DEFINE_FIELDS(zeFuzzHolder)

void zeFuzzRegisterSchema()
{
    zeFuzzHolder::arkRegister();
}

namespace {

zeSmartPointer<zeFuzzLeaf> makeLeaf(std::int32_t value)
{
    zeSmartPointer<zeFuzzLeaf> leaf = zeFuzzLeaf::_instantiateRef();
    leaf->_value = value;
    leaf->_flag = true;
    leaf->_label = zeStringRef("leaf");
    leaf->_kind = zeFuzzLeaf::kSecond;
    zeFuzzLeaf::k_samples->allocateFieldMemory(leaf, 3);
    // Two strings are allocated but just the first is set.
    zeFuzzLeaf::k_words->allocateFieldMemory(leaf, 2);
    leaf->_words[0] = zeStringRef("word");
    return leaf;
}

zeZEBContents single(zeObject* object, const char* name)
{
    zeZEBContents contents;
    contents.entries.push_back({zeStringRef(name), object});
    return contents;
}

} // namespace

std::vector<zeZEBContents> zeFuzzSeedGraphs()
{
    std::vector<zeZEBContents> seeds;
    seeds.push_back(single(makeLeaf(1).get(), "leaf"));

    zeSmartPointer<zeFuzzHolder> root = zeFuzzHolder::_instantiateRef();
    zeSmartPointer<zeFuzzHolder> child = zeFuzzHolder::_instantiateRef();
    zeSmartPointer<zeFuzzLeaf> shared = makeLeaf(2);
    root->setName("root");
    root->_leaf = shared;
    root->_child = child;
    // The way back up is a plain pointer, so root and child do not own each other.
    child->_parent = root.get();
    child->_leaf = shared;
    zeFuzzHolder::k_items->allocateFieldMemory(child, 3);
    child->_items[0] = shared.get();
    // Slot 1 is skipped, which leaves a gap between the shared leaf and a new one.
    child->_items[2] = makeLeaf(3).get();
    seeds.push_back(single(root.get(), "graph"));

    zeSmartPointer<zeFuzzHolder> chain = zeFuzzHolder::_instantiateRef();
    zeFuzzHolder* tail = chain.get();
    for (int i = 0; i < 8; ++i)
    {
        tail->_child = zeFuzzHolder::_instantiateRef();
        tail->_child->_parent = tail;
        tail = tail->_child.get();
    }
    zeZEBContents two = single(chain.get(), "chain");
    two.infos.push_back(makeLeaf(4).get());
    seeds.push_back(std::move(two));
    return seeds;
}

} // namespace Qel::Fuzz
