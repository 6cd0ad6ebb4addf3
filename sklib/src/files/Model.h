// TModel: a triangle mesh asset read from a ".mesh" file.
//
// ".mesh" (little-endian): "TRIS"; vertex count V (u16); triangle count T (u16); V vertices of eight 32-bit
// floats; 3 × T vertex indices (u16). A file too short for its counts, or an index not below V, is refused.
#pragma once

#include "files/Asset.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TModel : public TAsset {
public:
    using TVertex = std::array<float, 8>;

    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TModel>(); }
    const char* ClassName() const override { return "TModel"; }
    bool IsKindOf(TAssetClassId id) const override { return id == &TModel::ClassId || TAsset::IsKindOf(id); }
    ~TModel() override;
    // Reads the model again from its file (the old mesh stays when that fails).
    void Restore() override;

    // The cached model of a name containing ".mesh", loaded on a miss; empty when it cannot be loaded.
    static std::shared_ptr<TModel> GetModel(const std::string& name);
    // Reads a mesh from bytes; false (the mesh unchanged) when the data are not a valid mesh.
    bool Parse(const uint8_t* data, size_t size);
    // Reads the mesh from a logical file name.
    bool Load(const std::string& name);

    const std::vector<TVertex>& Vertices() const { return mVertices; }
    const std::vector<uint16_t>& Indices() const { return mIndices; }
    size_t TriangleCount() const { return mIndices.size() / 3; }

private:
    std::string mName;
    std::string mKey;
    std::vector<TVertex> mVertices;
    std::vector<uint16_t> mIndices;
};
