#pragma once
// A node showing one picture.
#include <string>

#include "frost/node.h"
#include "frost/texture.h"

namespace frost {

class Sprite : public Node {
public:
    // Loads through the texture cache. A missing or broken file gives a placeholder picture of a
    // fixed size (see Texture), a log line and a missing_asset trace event; never nullptr.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* tex);

    bool init(const std::string& file);
    bool initWithTexture(Texture* tex);
    ~Sprite() override;

    const char* kind() const override { return "sprite"; }
    std::string imageFile() const override;

    // Shows another picture. The content size (the frame size the sprite was built with) stays;
    // the new picture's top-left part of that size is drawn (a picture of the same size fills it).
    void setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_; }

    void draw(DrawList& list, const Affine& world, uint8_t opacity) const override;
    const Texture* picture() const override { return texture_; }

private:
    Texture* texture_ = nullptr;  // retained
    // The picture shown before the last change, drawn instead while the new one is still being
    // decoded (the frame size stays, so it fits); retained.
    mutable Texture* previous_ = nullptr;
};

}  // namespace frost
