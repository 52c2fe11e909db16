#pragma once

#include "engine/look/mesh.h"
#include "engine/look/mesh_renderer.h"

namespace render {

using Vertex = engine::MeshVertex;
using MeshData = engine::Mesh;

// The primitives at unit size, centred on the origin: a 1×1×1 box, a sphere
// and a Y-axis cylinder 1 across and 1 high, a 1×1 plane in XZ facing +Y.
MeshData buildPrimitive(engine::PrimitiveShape shape);

}  // namespace render
