// What the renderer hands the display device: vertex layouts, primitive types, blend modes, surface flags.
#pragma once

#include <cstdint>

// Vertex kinds; every vertex is 32 bytes of 32-bit little-endian fields.
enum EVertexKind : int {
    kVertexLit = 0,     // Position, normal, texture coordinates; lit by the device
    kVertexColored = 1, // Position, a reserved word, colour, specular, texture coordinates; not lit
    kVertexPrelit = 2,  // Same layout as kVertexColored
    kVertexScreen = 3,  // Screen position, reciprocal w, colour, specular, texture coordinates
};

enum EPrimitive : int {
    kPrimPointList = 1,
    kPrimLineList = 2,
    kPrimLineStrip = 3,
    kPrimTriangleList = 4,
    kPrimTriangleStrip = 5,
    kPrimTriangleFan = 6,
};

enum EBlendMode : int {
    kBlendNormal = 0,
    kBlendOpaque = 1,
    kBlendAdditive = 2,
    kBlendSubtractive = 3,
    kBlendMultiply = 4,
};

// Display surface kinds and options.
enum ESurfaceFlag : unsigned {
    kSurfaceAlpha = 0x01,
    kSurfaceMipmap = 0x02,
    kSurfaceTarget = 0x04, // Can be drawn into
    kSurfacePlain = 0x08,  // Not drawable as a texture
    kSurfaceSystem = 0x10, // Kept in system memory
};

enum ETransform : int { kTransformWorld = 0, kTransformView = 1, kTransformProjection = 2 };

enum class EDrawResult { kOk, kOutOfMemory, kFailed };

struct TLitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct TColorVertex {
    float x, y, z;
    uint32_t reserved;
    uint32_t color; // ARGB
    uint32_t specular;
    float u, v;
};

struct TScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    uint32_t specular;
    float u, v;
};

static_assert(sizeof(TLitVertex) == 32 && sizeof(TColorVertex) == 32 && sizeof(TScreenVertex) == 32);

// A run of vertices of one kind in the caller's memory.
struct TVertexList {
    int kind = kVertexColored;
    const void* vertices = nullptr;
    int count = 0;
};
