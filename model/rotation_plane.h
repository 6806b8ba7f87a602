#pragma once
// The plane of one turning step: which pair of coordinates it turns.

namespace zorv {

// The pair of coordinates a step turns: a is the first, b the second.
enum class RotationPlane {
  planeXY,  // Z key: x, y
  planeYZ,  // X key: y, z
  planeXZ,  // Y key: x, z
};

}  // namespace zorv
