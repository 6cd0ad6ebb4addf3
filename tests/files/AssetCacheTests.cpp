// The asset cache: weak entries by key, release/restore passes, asset maps and ".mesh" models.
#include "support/FileTestSupport.h"

#include "files/Asset.h"
#include "files/AssetManager.h"
#include "files/AssetMap.h"
#include "files/Model.h"

#include <gtest/gtest.h>

using namespace filetest;

namespace {

// Fixtures come from the folder named by SKERRY_TEST_FIXTURES at build time; tests copy them into
// the sandbox's assets folder before building the index.
const fs::path kFixtures = fs::path(SKERRY_TEST_FIXTURES) / "files";

// An asset that counts its Release and Restore calls.
class TCountingAsset : public TAsset {
public:
    // ClassId does two jobs: calling it makes a fresh instance, and its address is the identity
    // that IsKindOf compares, so each asset class needs its own static ClassId.
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TCountingAsset>(); }
    const char* ClassName() const override { return "TCountingAsset"; }
    // Matches this class's own ClassId or defers to the base, so a counting asset is also a TAsset
    // but never a TModel.
    bool IsKindOf(TAssetClassId id) const override { return id == &TCountingAsset::ClassId || TAsset::IsKindOf(id); }
    // Counts calls so the release and restore passes can be checked from outside.
    void Release() override { ++released; }
    void Restore() override { ++restored; }
    int released = 0;
    int restored = 0;
};

// Builds a ".mesh" image: the magic "TRIS", the vertex and triangle counts as little-endian 16-bit
// values, vertexBytes zero bytes of vertex data, then each index as little-endian 16 bits. For
// example, Mesh(3, 1, {0, 1, 2}, 96) gives 4 + 4 + 96 + 6 = 110 bytes.
std::string Mesh(uint16_t vertices, uint16_t triangles, const std::vector<uint16_t>& indices, size_t vertexBytes) {
    std::string bytes = "TRIS";
    bytes += static_cast<char>(vertices & 0xff);
    // High byte second; 65535 becomes 0xff, 0xff.
    bytes += static_cast<char>(vertices >> 8);
    bytes += static_cast<char>(triangles & 0xff);
    bytes += static_cast<char>(triangles >> 8);
    // Vertex contents do not matter to these checks, only their length, so zeros are enough.
    bytes += std::string(vertexBytes, '\0');
    for (uint16_t index : indices) {
        bytes += static_cast<char>(index & 0xff);
        bytes += static_cast<char>(index >> 8);
    }
    return bytes;
}

} // namespace

// The cache holds models weakly: GetModel hands back the same object while any holder keeps it
// alive, and reads the file again only after the last holder lets go.
TEST(AssetCache, SameModelWhileHeldAndReloadedAfterRelease) {
    TSandbox box;
    fs::copy_file(kFixtures / "quad.mesh", box.Root() / "assets/quad.mesh");
    // The copied file must be in the index before GetModel can find it by its short name.
    BuildFileIndex();
    auto first = TModel::GetModel("quad.mesh");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TModel::GetModel("quad.mesh"), first);
    EXPECT_EQ(first->Vertices().size(), 4u);
    EXPECT_EQ(first->TriangleCount(), 2u);
    // Element 6 of the fourth vertex is 1.0 in the fixture, which shows vertex data is read as
    // floats from the file.
    EXPECT_FLOAT_EQ(first->Vertices()[3][6], 1.0f);
    // Two triangles give six indices; the last one is vertex 3.
    EXPECT_EQ(first->Indices()[5], 3);

    // Changing the file shows only once every holder has let go.
    fs::remove(box.Root() / "assets/quad.mesh");
    // The replacement has one vertex, no triangles, and 32 zero bytes of vertex data.
    box.Write("assets/quad.mesh", Mesh(1, 0, {}, 32));
    // Still four vertices because `first` keeps the old model cached; the pointer returned here is
    // a temporary dropped at the end of the statement.
    EXPECT_EQ(TModel::GetModel("quad.mesh")->Vertices().size(), 4u);
    first.reset();
    auto second = TModel::GetModel("quad.mesh");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Vertices().size(), 1u);
    // A dead asset leaves no entry behind.
    second.reset();
    // Models are cached under the name plus ":mesh"; once the last holder is gone the entry is
    // removed as well.
    EXPECT_EQ(GetAssetManager().Find("quad.mesh:mesh"), nullptr);
}

// Parse must accept a mesh only when the header is whole, the magic is right, the claimed vertices
// and indices fit in the bytes given, and every index is below the vertex count.
TEST(AssetCache, MeshCountsThatDoNotFitTheFileAreRefused) {
    struct TCase {
        const char* what;
        std::string bytes;
        bool valid;
    };
    // Traces: "vertices past the end" claims 3 vertices (96 bytes) but supplies 64; "indices past
    // the end" has 4 bytes where 6 are needed; "header cut short" is 6 bytes, less than the 8-byte
    // header; "largest counts" claims 65535 of each in an 8-byte file. Trailing bytes after the
    // indices are allowed.
    const TCase cases[] = {
        {"one triangle", Mesh(3, 1, {0, 1, 2}, 3 * 32), true},
        {"no triangles", Mesh(0, 0, {}, 0), true},
        {"extra bytes after the indices", Mesh(3, 1, {0, 1, 2}, 3 * 32) + "xx", true},
        {"header cut short", "TRIS\3\0", false},
        {"wrong magic", "SIRT" + Mesh(0, 0, {}, 0).substr(4), false},
        {"vertices past the end", Mesh(3, 0, {}, 2 * 32), false},
        {"indices past the end", Mesh(3, 1, {0, 1}, 3 * 32), false},
        {"index not below the vertex count", Mesh(3, 1, {0, 1, 3}, 3 * 32), false},
        {"largest counts, empty body", Mesh(65535, 65535, {}, 0), false},
    };
    for (const TCase& c : cases) {
        // A fresh model for each case, so no case sees what an earlier parse left behind.
        TModel model;
        EXPECT_EQ(model.Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.valid) << c.what;
    }
    TSandbox box;
    // Short by one index, so loading by name must fail.
    box.Write("assets/bad.mesh", Mesh(3, 1, {0, 1}, 3 * 32));
    // A valid mesh body under a name without ".mesh"; GetModel still returns null for it.
    box.Write("assets/notamesh.bin", Mesh(3, 1, {0, 1, 2}, 3 * 32));
    BuildFileIndex();
    EXPECT_EQ(TModel::GetModel("bad.mesh"), nullptr);
    // A failed load logs the model name.
    EXPECT_NE(box.LogText().find("Model bad.mesh: not a valid mesh"), std::string::npos);
    EXPECT_EQ(TModel::GetModel("notamesh.bin"), nullptr);
    // A failed load leaves no cache entry behind.
    EXPECT_EQ(GetAssetManager().Find("bad.mesh:mesh"), nullptr);
}

// ReleaseAssets calls Release on each live asset and drops entries whose asset has expired;
// RestoreAssets runs only when the display hook reports a working device.
TEST(AssetCache, ReleaseDropsDeadEntriesAndRestoreReachesLiveAssets) {
    TAssetManager manager;
    auto live = std::make_shared<TCountingAsset>();
    // Entries do not keep assets alive: "dead" expires at the end of the block but is still
    // counted until the release pass.
    manager.Register("live", live);
    {
        auto dead = std::make_shared<TCountingAsset>();
        manager.Register("dead", dead);
    }
    EXPECT_EQ(manager.EntryCount(), 2u);
    // Two entries before, one after: the expired one is dropped, and only the live asset is
    // released.
    manager.ReleaseAssets();
    EXPECT_EQ(manager.EntryCount(), 1u);
    EXPECT_EQ(live->released, 1);

    bool working = false;
    int redraws = 0;
    // The first hook answers whether the device works; the second is called after a pass that
    // restored assets.
    manager.SetDisplayHooks([&] { return working; }, [&] { ++redraws; });
    TSandbox box;
    // With the hook false, nothing is restored and the refusal is logged.
    manager.RestoreAssets();
    EXPECT_EQ(live->restored, 0);
    EXPECT_NE(box.LogText().find("RestoreAssets: DX broken"), std::string::npos);
    working = true;
    manager.RestoreAssets();
    EXPECT_EQ(live->restored, 1);
    // One redraw, from the successful pass only.
    EXPECT_EQ(redraws, 1);
}

// Forget with an address removes the entry only if it still refers to that asset, so a stale
// Forget cannot drop a newer asset registered under the same key.
TEST(AssetCache, ForgettingWithTheAssetKeepsANewerAssetOfTheSameKey) {
    TAssetManager manager;
    auto older = std::make_shared<TCountingAsset>();
    const TAsset* olderAddress = older.get();
    manager.Register("k", older);
    auto newer = std::make_shared<TCountingAsset>();
    manager.Register("k", newer);
    older.reset();
    // The older address no longer matches the entry, so the newer asset stays.
    manager.Forget("k", olderAddress);
    EXPECT_EQ(manager.Find("k"), newer);
    manager.Forget("k", newer.get());
    EXPECT_EQ(manager.Find("k"), nullptr);
    manager.Register("k", newer);
    // Without an address, Forget removes the entry whatever it holds.
    manager.Forget("k");
    EXPECT_EQ(manager.Find("k"), nullptr);
}

// IsKindOf walks the class chain, and AssetCast returns null rather than a pointer of the wrong
// class.
TEST(AssetCache, ClassIdentityGuardsCasts) {
    std::shared_ptr<TAsset> counting = std::make_shared<TCountingAsset>();
    std::shared_ptr<TAsset> model = std::make_shared<TModel>();
    EXPECT_TRUE(counting->IsKindOf(&TAsset::ClassId));
    EXPECT_TRUE(counting->IsKindOf(&TCountingAsset::ClassId));
    EXPECT_FALSE(counting->IsKindOf(&TModel::ClassId));
    EXPECT_EQ(AssetCast<TModel>(counting), nullptr);
    EXPECT_EQ(AssetCast<TModel>(model).get(), model.get());
    EXPECT_STREQ(model->ClassName(), "TModel");
    // ClassId of the base class makes a plain TAsset.
    EXPECT_STREQ(TAsset::ClassId()->ClassName(), "TAsset");
    // A typed reference can be made again from a plain pointer.
    EXPECT_EQ(model.get()->shared_from_this(), model);
}

// Each name goes to the registered loaders in rank order, texture before sound, and the first to
// return an asset wins; the map holds what it loads.
TEST(AssetMap, LoadsByTypeRankKeepsAssetsAliveAndLoadsOnDemand) {
    TSandbox box;
    fs::copy_file(kFixtures / "quad.mesh", box.Root() / "assets/quad.mesh");
    box.Write("assets/tap.ogg", "sound");
    BuildFileIndex();
    std::vector<std::string> tried;
    auto counting = std::make_shared<TCountingAsset>();
    // The texture loader always returns null, so every name passes on to the later ranks.
    TAssetMap::RegisterLoader(TAssetMap::kTextureRank, [&](const std::string& name) {
        tried.push_back("texture " + name);
        return std::shared_ptr<TAsset>();
    });
    // Only "tap.ogg" is answered by the sound loader; the same counting asset is returned on each
    // call.
    TAssetMap::RegisterLoader(TAssetMap::kSoundRank, [&](const std::string& name) {
        tried.push_back("sound " + name);
        return name == "tap.ogg" ? std::static_pointer_cast<TAsset>(counting) : nullptr;
    });

    TAssetMap map;
    // A new map does not load on demand unless told to.
    EXPECT_FALSE(map.LoadOnDemand());
    // AddAssets stops at the null entry.
    static const char* const kNames[] = {"quad.mesh", "tap.ogg", nullptr};
    map.AddAssets(kNames);
    // quad.mesh is loaded as a model before the sound rank is asked, so the sound loader sees only
    // tap.ogg.
    EXPECT_EQ(tried, (std::vector<std::string>{"texture quad.mesh", "texture tap.ogg", "sound tap.ogg"}));
    EXPECT_NE(AssetCast<TModel>(map.Find("quad.mesh")), nullptr);
    EXPECT_EQ(map.Get<TCountingAsset>("tap.ogg", "Sound"), counting);
    // No loader produces this name, so nothing is added and the size stays at 2.
    EXPECT_FALSE(map.AddAsset("nothing.png"));
    EXPECT_EQ(map.Size(), 2u);
    // The map holds its model alive: the cache still finds it.
    EXPECT_NE(GetAssetManager().Find("quad.mesh:mesh"), nullptr);

    // A stored asset of another class is not a sound; an absent name loads only on demand.
    EXPECT_EQ(map.Get<TCountingAsset>("quad.mesh", "Sound"), nullptr);
    // Get checks the class and logs the kind name it was given when the stored asset is of another
    // class.
    EXPECT_NE(box.LogText().find("Sound asset not found: quad.mesh"), std::string::npos);
    TAssetMap onDemand;
    // Without on-demand loading, a name not already in the map gives null.
    EXPECT_EQ(onDemand.Get<TCountingAsset>("sub\\tap.ogg", "Sound"), nullptr);
    onDemand.SetLoadOnDemand(true);
    // With on-demand loading, a missing name goes through the loaders.
    EXPECT_EQ(onDemand.Get<TCountingAsset>("tap.ogg", "Sound"), counting);
    // Loaders are registered for the whole program; clearing them stops later tests from calling
    // lambdas that capture this test's locals.
    TAssetMap::RegisterLoader(TAssetMap::kTextureRank, nullptr);
    TAssetMap::RegisterLoader(TAssetMap::kSoundRank, nullptr);
}
