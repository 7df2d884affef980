#pragma once
// Identity of model resources (meshes, textures, render textures) as backends see them: a run-unique id that is
// never reused, and a version that grows with every change of the data, so that a backend keeps one GPU copy per id
// and uploads again when the version moved.

#include <cstdint>

namespace engine::detail {

std::uint64_t NextResourceId();
// The resource is gone (or its GPU storage was released): the active backend drops what it holds for the id.
void ResourceReleased(std::uint64_t id);

} // namespace engine::detail
