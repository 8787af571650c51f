#pragma once
// Textures for particle systems: a named file, a picture embedded in the particle file, or a
// soft dot made in memory.
#include <string>

#include "frost/image.h"
#include "frost/particles.h"

namespace frost {

class Texture;

// The texture a config asks for; never nullptr, not retained for the caller.
Texture* particleTexture(const ParticleConfig& config);
// A white round dot fading out to its edge, made once in memory.
Texture* softDotTexture();
// Decodes textureImageData: base64 of a PNG, gzip- or zlib-compressed or plain.
bool decodeEmbeddedPng(const std::string& base64, Image& out, std::string* error);

}  // namespace frost
