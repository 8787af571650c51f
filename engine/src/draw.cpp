#include "frost/draw.h"

namespace frost {

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::addQuad(const Texture* tex, BlendFunc blend, const Vertex quad[4]) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    // top-left, bottom-left, top-right, bottom-right -> two triangles
    const int idx[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    indices_.insert(indices_.end(), idx, idx + 6);
    if (batching_ && !batches_.empty() && batches_.back().texture == tex &&
        batches_.back().blend == blend) {
        batches_.back().indexCount += 6;
        return;
    }
    DrawBatch b;
    b.texture = tex;
    b.blend = blend;
    b.firstIndex = first;
    b.indexCount = 6;
    batches_.push_back(b);
}

}  // namespace frost
