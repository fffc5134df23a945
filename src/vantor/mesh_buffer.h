// The process-wide mesh buffer that the vector renderer, the indicator lights and the splash
// batch into, and that Mesh::Draw copies through. GL thread only.
#pragma once

#include <cstdint>

#include "vantor/batch_arrays.h"

namespace kestrodyn::vantor {

void MeshBuffer_Begin(uint32_t thing);
// Draws what the shared buffer holds and empties it.
void MeshBuffer_Flush();
void MeshBuffer_End();
// The shared arrays and counts.
BatchArrays& SharedMeshBuffer();

}  // namespace kestrodyn::vantor
