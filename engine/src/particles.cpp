// Particle systems: emission, simulation, drawing and the list of systems that need updates.
#include "frost/particles.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "frost/director.h"
#include "frost/files.h"
#include "frost/log.h"
#include "frost/random.h"
#include "frost/texture.h"
#include "frost/trace.h"
#include "particle_texture.h"
#include "plist_internal.h"

namespace frost {

namespace {

constexpr float kPi = 3.14159265358979f;
float radians(float deg) { return deg * kPi / 180.0f; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Never freed: systems may still be destroyed while static objects are torn down at exit.
std::vector<ParticleSystem*>& liveList() {
    static auto* list = new std::vector<ParticleSystem*>();
    return *list;
}
bool gUpdatingAll = false;

// What a missing or broken particle file shows: a short, small puff.
ParticleConfig fallbackConfig() {
    ParticleConfig c;
    c.maxParticles = 12;
    c.duration = 0.3f;
    c.life = 0.5f;
    c.lifeVar = 0.1f;
    c.angle = 90;
    c.angleVar = 180;
    c.speed = 40;
    c.speedVar = 10;
    c.startSize = 12;
    c.startSizeVar = 4;
    c.endSize = 4;
    c.startColor = {1, 1, 1, 0.9f};
    c.endColor = {1, 1, 1, 0};
    return c;
}

Color4F varied(Color4F base, Color4F var) {
    return {clamp01(base.r + var.r * effectRandomMinus1To1()), clamp01(base.g + var.g * effectRandomMinus1To1()),
            clamp01(base.b + var.b * effectRandomMinus1To1()), clamp01(base.a + var.a * effectRandomMinus1To1())};
}

// Rounded to the nearest step; no library call, as it runs four times a particle a frame.
uint8_t channel(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// The built-in smoke: soft grey puffs that rise, grow and fade; endless until stopped.
ParticleConfig smokeConfig() {
    ParticleConfig c;
    c.maxParticles = 90;
    c.duration = -1;
    c.angle = 90;
    c.angleVar = 12;
    c.speed = 45;
    c.speedVar = 15;
    c.gravity = {0, 15};
    c.posVar = {12, 4};
    c.life = 1.1f;
    c.lifeVar = 0.3f;
    c.startSize = 36;
    c.startSizeVar = 10;
    c.endSize = 90;
    c.endSizeVar = 20;
    c.startColor = {0.85f, 0.85f, 0.87f, 0.85f};
    c.startColorVar = {0.05f, 0.05f, 0.05f, 0.1f};
    c.endColor = {0.65f, 0.65f, 0.68f, 0};
    c.rotationStart = 0;
    c.rotationStartVar = 180;
    c.rotationEnd = 0;
    c.rotationEndVar = 180;
    return c;
}

}  // namespace

// Each particle file read and parsed once; the scenes burst the same few files again and again.
// Files that could not be read or parsed are not kept, so each try logs again.
std::unordered_map<std::string, ParticleConfig>& parsedFiles() {
    static auto* files = new std::unordered_map<std::string, ParticleConfig>;
    return *files;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto& parsed = parsedFiles();
    auto known = parsed.find(plistFile);
    if (known != parsed.end()) return createWithConfig(known->second);
    std::string xml;
    ParticleConfig config;
    std::string why;
    bool tooLarge = false;
    if (!Files::instance().readAll(plistFile, xml, kMaxFileBytes, &tooLarge)) {
        if (tooLarge)
            log("particle file %s is larger than %zu KB, the most a particle file may hold; "
                "showing a small default effect", plistFile.c_str(), kMaxFileBytes / 1024);
        else
            log("particle file %s could not be read; showing a small default effect", plistFile.c_str());
        TraceEvent("missing_asset").str("file", plistFile).emit();
        config = fallbackConfig();
    } else if (!parseParticlePlist(xml, config, &why)) {
        log("particle file %s is malformed (%s); showing a small default effect", plistFile.c_str(), why.c_str());
        // As good as missing: the runs that guard against missing files must see this one too.
        TraceEvent("missing_asset").str("file", plistFile).emit();
        config = fallbackConfig();
    } else {
        parsed.emplace(plistFile, config);
    }
    return createWithConfig(config);
}

void ParticleSystem::forgetParsedFiles() { parsedFiles().clear(); }

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem();
    if (!p->initWithConfig(config)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createSmoke() { return createWithConfig(smokeConfig()); }

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    config_ = config;
    clampParticleConfig(config_);
    Texture* tex = particleTexture(config_);
    tex->retain();
    if (texture_) texture_->release();
    texture_ = tex;
    Director::instance().preload(tex);
    resetSystem();
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    return true;
}

ParticleSystem::~ParticleSystem() {
    setLive(false);
    if (texture_) texture_->release();
}

std::string ParticleSystem::imageFile() const { return config_.textureFile; }

void ParticleSystem::setDuration(float d) { config_.duration = std::isfinite(d) && d >= 0 ? d : -1; }

void ParticleSystem::setTotalParticles(int n) {
    config_.maxParticles = std::clamp(n, 0, kMaxParticlesPerSystem);
    const auto max = static_cast<std::size_t>(config_.maxParticles);
    if (particles_.size() > max) particles_.erase(particles_.begin() + static_cast<long>(max), particles_.end());
    particles_.reserve(max);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    setLive(true);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::setAutoRemoveOnFinish(bool on) {
    autoRemove_ = on;
    // One that has finished already is looked at again in the next particle step.
    if (on) setLive(true);
}

void ParticleSystem::setLive(bool on) {
    auto& list = liveList();
    if (on == listed_) return;
    listed_ = on;
    if (on) {
        list.push_back(this);
        return;
    }
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    if (gUpdatingAll)
        *it = nullptr;  // updateAll drops the hole when it is done
    else
        list.erase(it);
}

void ParticleSystem::emit() {
    if (particles_.size() >= static_cast<std::size_t>(config_.maxParticles)) return;
    const ParticleConfig& c = config_;
    Particle p{};
    p.pos = {c.sourcePosition.x + c.posVar.x * effectRandomMinus1To1(),
             c.sourcePosition.y + c.posVar.y * effectRandomMinus1To1()};
    p.origin = p.pos;
    p.startPos = getPosition();
    p.life = std::max(0.0f, c.life + c.lifeVar * effectRandomMinus1To1());
    const float invLife = p.life > 0 ? 1.0f / p.life : 0.0f;

    Color4F start = varied(c.startColor, c.startColorVar);
    Color4F end = varied(c.endColor, c.endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * effectRandomMinus1To1());
    p.size = startSize;
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * effectRandomMinus1To1());
        p.deltaSize = (endSize - startSize) * invLife;
    }

    float startRot = c.rotationStart + c.rotationStartVar * effectRandomMinus1To1();
    float endRot = c.rotationEnd + c.rotationEndVar * effectRandomMinus1To1();
    p.rotation = startRot;
    p.deltaRotation = (endRot - startRot) * invLife;

    float a = radians(c.angle + c.angleVar * effectRandomMinus1To1());
    if (c.emitterType == 0) {
        float speed = c.speed + c.speedVar * effectRandomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * effectRandomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * effectRandomMinus1To1();
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVar * effectRandomMinus1To1();
        float endRadius = c.minRadius + c.minRadiusVar * effectRandomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = a;
        p.degreesPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVar * effectRandomMinus1To1());
        p.pos = p.origin + Vec2(std::cos(a), std::sin(a)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;
    const auto max = static_cast<std::size_t>(config_.maxParticles);
    if (active_) {
        const float rate = config_.emissionRate();
        if (rate > 0 && max > 0) {
            const float interval = 1.0f / rate;
            if (particles_.size() < max) emitCounter_ += dt;
            while (particles_.size() < max && emitCounter_ > interval) {
                emit();
                emitCounter_ -= interval;
            }
            // No backlog while full, so a refill does not come out as a burst.
            if (particles_.size() >= max) emitCounter_ = 0;
        }
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }

    const Vec2 gravity = config_.gravity;
    const bool radial = config_.emitterType == 1;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // Order does not matter; swapping keeps removal cheap and allocation-free.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (!radial) {
            Vec2 off = p.pos - config_.sourcePosition;
            float len = std::sqrt(off.x * off.x + off.y * off.y);
            Vec2 r = len > 0 ? off * (1.0f / len) : Vec2();
            Vec2 t(-r.y, r.x);
            Vec2 acc = r * p.radialAccel + t * p.tangentialAccel + gravity;
            p.dir = p.dir + acc * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(DrawList& list, const Affine& world, uint8_t opacity) const {
    // A burst whose picture is still on its way shows from the next frame or two.
    if (particles_.empty() || !Director::instance().isPictureReady(texture_)) return;
    // What of the picture shows (a packed one: only what has anything in it), as fractions of
    // the particle's square, which the whole picture would fill.
    Texture::Patch patches[Texture::kMaxPatches];
    const float tw = static_cast<float>(std::max(1, texture_->width())), th = static_cast<float>(std::max(1, texture_->height()));
    const Texture* page = texture_->drawnFrom(list.lastTexture());
    const int parts = texture_->patches(tw, th, patches, page);
    if (parts == 0) return;
    // Particles stay where they were emitted in the parent's space: undo the system's own move
    // since then, expressed in the system's space.
    const Affine local = nodeToParentTransform();
    Affine inv = Affine{local.a, local.b, local.c, local.d, 0, 0}.inverse();
    const Vec2 now = getPosition();
    const float alpha = static_cast<float>(opacity) / 255.0f;
    const BlendFunc blend = config_.blend;
    list.reserveQuads(particles_.size() * static_cast<std::size_t>(parts));
    for (const Particle& p : particles_) {
        const Vec2 c = world.apply(p.pos + inv.apply(p.startPos - now));
        const float h = p.size * 0.5f;
        // Clockwise rotation of the corner offsets (y up), then the world's linear part; most
        // effects never turn their particles.
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            const float rad = radians(p.rotation);
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        // Offsets of the right (+x) and top (+y) half-edges in world space.
        const float rx = h * (cs * world.a - sn * world.c), ry = h * (cs * world.b - sn * world.d);
        const float ux = h * (sn * world.a + cs * world.c), uy = h * (sn * world.b + cs * world.d);
        const uint8_t r = channel(p.color.r), g = channel(p.color.g), b = channel(p.color.b);
        const uint8_t a = channel(p.color.a * alpha);
        for (int part = 0; part < parts; ++part) {
            const Texture::Patch& patch = patches[part];
            const float a0 = 2 * patch.x0 / tw - 1, a1 = 2 * patch.x1 / tw - 1;  // left, right: -1 .. 1
            const float b0 = 1 - 2 * patch.y0 / th, b1 = 1 - 2 * patch.y1 / th;  // top, bottom: 1 .. -1
            Vertex* q = list.beginQuad();
            auto corner = [&](Vertex& v, float across, float up, float u, float w) {
                v.x = c.x + across * rx + up * ux;
                v.y = c.y + across * ry + up * uy;
                v.u = u;
                v.v = w;
            };
            corner(q[0], a0, b0, patch.u0, patch.v0);  // top left
            corner(q[1], a0, b1, patch.u0, patch.v1);  // bottom left
            corner(q[2], a1, b0, patch.u1, patch.v0);  // top right
            corner(q[3], a1, b1, patch.u1, patch.v1);  // bottom right
            for (int k = 0; k < 4; ++k) {
                q[k].r = r;
                q[k].g = g;
                q[k].b = b;
                q[k].a = a;
            }
            list.endQuad(page, blend);
        }
    }
}

void ParticleSystem::updateAll(float dt) {
    auto& list = liveList();
    std::vector<ParticleSystem*> finished;  // held until they are off their parents
    gUpdatingAll = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ParticleSystem* s = list[i];
        if (!s) continue;
        s->update(dt);
        if (!s->isLive()) {
            s->listed_ = false;
            list[i] = nullptr;
            if (s->autoRemove_ && s->getParent()) {
                s->retain();
                finished.push_back(s);
            }
        }
    }
    gUpdatingAll = false;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (ParticleSystem* s : finished) {
        s->removeFromParent();
        s->release();
    }
}

std::size_t ParticleSystem::liveSystemCount() {
    const auto& list = liveList();
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](auto* s) { return s != nullptr; }));
}

}  // namespace frost
