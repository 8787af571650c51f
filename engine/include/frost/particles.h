#pragma once
// Particle systems from property-list files (the key set common particle editors export) and a
// built-in smoke effect.
//
// Particles are emitted at the system's position and then move freely in the parent's space: moving
// the system later does not drag the particles already emitted. Sizes and offsets follow the
// system's scale. A system that has finished emitting and has no live particles is taken off the
// per-frame update list and costs nothing until resetSystem().
#include <cstddef>
#include <string>
#include <vector>

#include "frost/draw.h"
#include "frost/node.h"

namespace frost {

class Texture;

struct ParticleConfig {
    int maxParticles = 50;
    float duration = -1;  // seconds; -1 endless
    float angle = 90, angleVar = 0;
    float speed = 50, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float startSize = 16, startSizeVar = 0, endSize = 16, endSizeVar = 0;  // -1 end size: same as start
    Vec2 sourcePosition, posVar;
    float life = 1, lifeVar = 0;
    int emitterType = 0;  // 0 gravity, 1 radial
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
    BlendFunc blend = BlendFunc::alpha();
    std::string textureFile;        // textureFileName
    std::string textureImageData;   // base64 of a (possibly gzip-compressed) PNG
    float emissionRate() const { return life > 0 ? maxParticles / life : maxParticles; }
};

// Parses a property list. False with a reason for malformed XML, a missing <dict> or values of
// the wrong kind; unknown keys are ignored. Never crashes on any input.
bool parseParticlePlist(const std::string& xml, ParticleConfig& out, std::string* error = nullptr);

class ParticleSystem : public Node {
public:
    // The most a particle file may hold. Real ones hold a few kilobytes (a few tens with an
    // embedded texture); reading and parsing a huge one would stall the game for seconds.
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    // A missing, malformed or too large file gives a log line and a small default system. A
    // file that was read well is kept by name and not read again (see forgetParsedFiles).
    static ParticleSystem* create(const std::string& plistFile);
    static void forgetParsedFiles();
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    // The built-in smoke: a soft grey column rising from the system's position.
    static ParticleSystem* createSmoke();
    bool initWithConfig(const ParticleConfig& config);
    ~ParticleSystem() override;
    const char* kind() const override { return "particles"; }
    std::string imageFile() const override;

    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }
    void setPosVar(Vec2 v) { config_.posVar = v; }
    Vec2 getPosVar() const { return config_.posVar; }
    void setDuration(float d);
    float getDuration() const { return config_.duration; }
    void setStartColor(Color4F c) { config_.startColor = c; }
    void setEndColor(Color4F c) { config_.endColor = c; }
    void setStartColorVar(Color4F c) { config_.startColorVar = c; }
    void setEndColorVar(Color4F c) { config_.endColorVar = c; }
    void setSourcePosition(Vec2 p) { config_.sourcePosition = p; }
    Vec2 getSourcePosition() const { return config_.sourcePosition; }
    void setTotalParticles(int n);
    void setBlendFunc(BlendFunc b) { config_.blend = b; }

    void resetSystem();  // starts emitting again from zero
    void stopSystem();   // stops emitting; live particles finish their lives
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    // True while the system needs per-frame updates (emitting, or particles alive).
    bool isLive() const { return active_ || !particles_.empty(); }
    // Once it has stopped emitting and its last particle is gone, it can no longer be seen: it
    // then takes itself off its parent (in the particle step of a frame, never at once).
    void setAutoRemoveOnFinish(bool on);
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void update(float dt);
    void draw(DrawList& list, const Affine& world, uint8_t opacity) const override;
    const Texture* picture() const override { return texture_; }
    bool drawsNothing() const override { return particles_.empty(); }

    // Updates every live system; called by the director once a frame.
    static void updateAll(float dt);
    static std::size_t liveSystemCount();

private:
    struct Particle {
        // pos: in the system's space; startPos: the system's position (parent space) at emission;
        // origin: the emission point radial particles circle around.
        Vec2 pos, startPos, dir, origin;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, life;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void emit();
    void setLive(bool on);
    ParticleConfig config_;
    std::vector<Particle> particles_;
    Texture* texture_ = nullptr;  // retained
    bool active_ = true;
    float elapsed_ = 0, emitCounter_ = 0;
    bool listed_ = false;
    bool autoRemove_ = false;
};

}  // namespace frost
