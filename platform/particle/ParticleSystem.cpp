/*
 * Simulates a point emitter over fixed arrays and draws its live particles as one batch of quads.
 * A description is first parsed into a Config, and every way of making a system ends in
 * initWithConfig, which sizes the particle and quad arrays. Between onEnter and onExit the
 * scheduled update ages and moves the living, then emits new ones, and draw turns them into quads.
 * All of these share particleCount_: slots below it are alive, slots from it upwards hold stale
 * data that initParticle overwrites.
 */
#include "particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Log.h"
#include "base/Random.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrame.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"

namespace vt {

namespace {

// A hostile description must not make the game allocate gigabytes.
constexpr int kMaxParticlesLimit = 10000;

float degToRad(float deg) {
    return deg * std::numbers::pi_v<float> / 180.0f;
}

// Uniform in [-1, 1), from the game's one random source.
float random11() {
    // The divisor is 2^30, so a draw of 0 gives -1 and a draw of 2^30 gives 0.
    return float(Random::lrand48()) / 1073741824.0f - 1.0f;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F operator+(const Color4F& a, const Color4F& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color4F operator-(const Color4F& a, const Color4F& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color4F operator*(const Color4F& a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}

Color4F randomColor(const Color4F& base, const Color4F& var) {
    // Separate declarators are evaluated left to right, so the draws go to r, g, b and a in a
    // fixed order. All four are taken even when a variance is 0, which keeps the random sequence
    // independent of the variances.
    float r = random11(), g = random11(), b = random11(), a = random11();
    return {clamp01(base.r + var.r * r), clamp01(base.g + var.g * g), clamp01(base.b + var.b * b),
            clamp01(base.a + var.a * a)};
}

std::uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, and 1.0 becomes 255.5, cut to 255.
    return std::uint8_t(clamp01(v) * 255.0f + 0.5f);
}

bool isKnownBlendFactor(int f) {
    switch (unsigned(f)) {
        case blend::ZERO:
        case blend::ONE:
        case blend::SRC_COLOR:
        case blend::ONE_MINUS_SRC_COLOR:
        case blend::SRC_ALPHA:
        case blend::ONE_MINUS_SRC_ALPHA:
        case blend::DST_ALPHA:
        case blend::ONE_MINUS_DST_ALPHA:
        case blend::DST_COLOR:
        case blend::ONE_MINUS_DST_COLOR:
            return true;
        default:
            return false;
    }
}

// Reads the description's values, logging each unusable one once with the file's name.
class DescriptionReader {
public:
    DescriptionReader(const ValueMap& map, const std::string& what) : map_(map), what_(what) {}

    bool has(const char* key) const { return map_.count(key) != 0; }

    float number(const char* key, float fallback) const {
        const Value& v = valueForKey(map_, key);
        // A null value takes the fallback silently; only a NaN or infinite one is logged, since it
        // would spread through every sum it enters.
        if (v.isNull())
            return fallback;
        float f = v.asFloat();
        if (!std::isfinite(f)) {
            log("ParticleSystem: %s: %s is not a finite number, using %g", what_.c_str(), key, fallback);
            return fallback;
        }
        return f;
    }

    int integer(const char* key, int fallback) const {
        const Value& v = valueForKey(map_, key);
        return v.isNull() ? fallback : v.asInt();
    }

    // Each channel falls back on its own: with only "startColorRed" given, green, blue and alpha
    // keep the fallback's values.
    Color4F color(const char* prefix, const Color4F& fallback) const {
        std::string p = prefix;
        return {number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a)};
    }

    const std::string& what() const { return what_; }

private:
    // Both members are references, so the map and the name must outlive the reader; use it as a
    // local only.
    const ValueMap& map_;
    const std::string& what_;
};

}  // namespace

// --- making ----------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    system->initWithFile(plistFile);  // a bad file still yields a usable, silent system
    // Gives the reference from new to the autorelease pool, so a caller who keeps the system must
    // retain it or add it to a parent.
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& description,
                                                     const std::string& directory) {
    auto* system = new ParticleSystem();
    system->initWithDictionary(description, directory);
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, Texture2D* texture) {
    auto* system = new ParticleSystem();
    system->initWithConfig(config, texture);
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plistFile);
    ValueMap description = path.empty() ? ValueMap{} : files->getValueMapFromFile(path);
    if (description.empty()) {
        log("ParticleSystem: description %s is missing or empty; the system stays silent", plistFile.c_str());
        // A default Config has maxParticles 0, so the arrays are empty and update never finds room
        // to emit, even if a rate is set later.
        initWithConfig(Config{}, nullptr);
        return false;
    }
    return initWithDictionary(description, FileUtils::directoryOf(path));
}

bool ParticleSystem::initWithDictionary(const ValueMap& description, const std::string& directory) {
    // Only the directory reaches this method, so the log messages name that and not the
    // description's file.
    const std::string what = directory.empty() ? "description" : directory;
    Config config = configFromDictionary(description, what);

    // Texture: beside the description first, then wherever FileUtils finds the name.
    Texture2D* texture = nullptr;
    SpriteFrame* frame = nullptr;
    std::string textureName = valueForKey(description, "textureFileName").asString();
    if (textureName.empty()) {
        log("ParticleSystem: %s names no texture file%s; drawing plain squares", what.c_str(),
            description.count("textureImageData") ? " (embedded image data is not supported)" : "");
    } else {
        FileUtils* files = FileUtils::getInstance();
        // Plain joining, which is why the directory needs its trailing slash: "fx/" and
        // "spark.png" give "fx/spark.png".
        std::string beside = directory + textureName;
        bool useBeside =
            !directory.empty() && !files->isAbsolutePath(textureName) && files->isFileExist(beside);
        // A picture that a loaded sheet frames draws from the sheet, to batch with its neighbours.
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        // A file beside the description wins over a sheet frame of the same name; the texture
        // cache is asked by bare name only when neither is found.
        if (!useBeside && frames->hasSpriteFrame(textureName))
            frame = frames->getSpriteFrameByName(textureName);
        // fillQuad maps an upright rectangle onto the quad, so a frame stored rotated would show
        // turned. Such a frame, or one without a texture, is dropped and the name is loaded as a
        // file.
        if (frame && (!frame->getTexture() || frame->isRotated()))
            frame = nullptr;
        texture = frame ? frame->getTexture()
                        : TextureCache::getInstance()->addImage(useBeside ? beside : textureName);
    }
    // Must run before the frame's rectangle is set, because it calls the one-argument setTexture,
    // which resets the coordinates to the whole texture.
    initWithConfig(config, texture);
    if (frame)
        setTexture(texture, frame->getRect());

    DescriptionReader read(description, what);
    // The position belongs to the node and not to Config, so it is applied here. If only one of
    // the two keys is present the other coordinate becomes 0; with neither, the position is left
    // alone.
    if (read.has("sourcePositionx") || read.has("sourcePositiony"))
        setPosition(read.number("sourcePositionx", 0), read.number("sourcePositiony", 0));
    return true;
}

bool ParticleSystem::initWithConfig(const Config& config, Texture2D* texture) {
    Node::init();
    config_ = config;
    // Clamped here as well because createWithConfig passes a caller's Config straight in: -5
    // becomes 0 and 50000 becomes 10000.
    config_.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticlesLimit);
    setTexture(texture);
    particles_.assign(std::size_t(config_.maxParticles), Particle{});
    // Kept the same length as particles_, since draw writes particle i into quad i without a
    // further check.
    quads_.assign(std::size_t(config_.maxParticles), Quad{});
    particleCount_ = 0;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

ParticleSystem::Config ParticleSystem::configFromDictionary(const ValueMap& description,
                                                            const std::string& what) {
    DescriptionReader read(description, what);
    Config c;

    int maxParticles = read.integer("maxParticles", 0);
    c.maxParticles = std::clamp(maxParticles, 0, kMaxParticlesLimit);
    if (c.maxParticles != maxParticles)
        log("ParticleSystem: %s: maxParticles %d is out of range, using %d", what.c_str(), maxParticles,
            c.maxParticles);
    if (c.maxParticles == 0)
        log("ParticleSystem: %s: no particles (maxParticles is 0 or missing)", what.c_str());

    c.duration = read.number("duration", DURATION_INFINITY);
    // Any negative duration means endless, while 0 is kept because update treats it as a burst.
    if (c.duration < 0)
        c.duration = DURATION_INFINITY;
    c.life = std::max(0.0f, read.number("particleLifespan", 0));
    c.lifeVar = read.number("particleLifespanVariance", 0);
    // An explicit rate wins. Otherwise the rate is the one that just keeps the system full: 100
    // particles living 2 seconds need 50 a second. A zero life gives rate 0 instead of a division
    // by zero.
    if (read.has("emissionRate"))
        c.emissionRate = std::max(0.0f, read.number("emissionRate", 0));
    else
        c.emissionRate = c.life > 0 ? float(c.maxParticles) / c.life : 0;

    c.angle = read.number("angle", 0);
    c.angleVar = read.number("angleVariance", 0);

    int emitterType = read.integer("emitterType", 0);
    // Checked before the cast, because initParticle and updateParticle treat whatever is not
    // GRAVITY as radius mode.
    if (emitterType != 0 && emitterType != 1) {
        log("ParticleSystem: %s: unknown emitterType %d, using gravity", what.c_str(), emitterType);
        emitterType = 0;
    }
    c.mode = Mode(emitterType);
    c.gravity = Vec2(read.number("gravityx", 0), read.number("gravityy", 0));
    c.speed = read.number("speed", 0);
    c.speedVar = read.number("speedVariance", 0);
    c.radialAccel = read.number("radialAcceleration", 0);
    c.radialAccelVar = read.number("radialAccelVariance", 0);
    c.tangentialAccel = read.number("tangentialAcceleration", 0);
    c.tangentialAccelVar = read.number("tangentialAccelVariance", 0);
    // The maximum radius is where a particle starts and the minimum where it ends, so with the
    // usual values particles travel inwards.
    c.startRadius = read.number("maxRadius", 0);
    c.startRadiusVar = read.number("maxRadiusVariance", 0);
    c.endRadius = read.number("minRadius", 0);
    c.endRadiusVar = read.number("minRadiusVariance", 0);
    c.rotatePerSecond = read.number("rotatePerSecond", 0);
    c.rotatePerSecondVar = read.number("rotatePerSecondVariance", 0);

    c.sourcePositionVar =
        Vec2(read.number("sourcePositionVariancex", 0), read.number("sourcePositionVariancey", 0));
    c.startColor = read.color("startColor", Color4F{1, 1, 1, 1});
    c.startColorVar = read.color("startColorVariance", Color4F{0, 0, 0, 0});
    c.endColor = read.color("finishColor", Color4F{1, 1, 1, 1});
    c.endColorVar = read.color("finishColorVariance", Color4F{0, 0, 0, 0});
    c.startSize = read.number("startParticleSize", 0);
    c.startSizeVar = read.number("startParticleSizeVariance", 0);
    // A missing finish size becomes the marker value -1, which makes initParticle hold the size
    // constant.
    c.endSize = read.number("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    c.endSizeVar = read.number("finishParticleSizeVariance", 0);
    c.startSpin = read.number("rotationStart", 0);
    c.startSpinVar = read.number("rotationStartVariance", 0);
    c.endSpin = read.number("rotationEnd", 0);
    c.endSpinVar = read.number("rotationEndVariance", 0);

    int src = read.integer("blendFuncSource", int(blend::ONE));
    int dst = read.integer("blendFuncDestination", int(blend::ONE_MINUS_SRC_ALPHA));
    // The factors are accepted as a pair: one unknown factor discards both, and c.blend keeps its
    // default.
    if (isKnownBlendFactor(src) && isKnownBlendFactor(dst)) {
        c.blend = BlendFunc{unsigned(src), unsigned(dst)};
    } else {
        log("ParticleSystem: %s: unknown blend factors %d/%d, using premultiplied alpha", what.c_str(), src,
            dst);
    }

    int positionType = read.integer("positionType", 0);
    // An unknown position type falls back to FREE without a log line. The range check comes before
    // the cast so that the switch in currentOrigin meets only declared values.
    c.positionType = positionType >= 0 && positionType <= 2 ? PositionType(positionType) : PositionType::FREE;
    return c;
}

// --- running ---------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Any earlier sheet rectangle is dropped, since it was measured on the previous texture.
    texTopLeft_ = Vec2(0, 0);
    texBottomRight_ = Vec2(1, 1);
}

void ParticleSystem::setTexture(Texture2D* texture, const Rect& rectInPixels) {
    setTexture(texture);
    // With no texture or no size the coordinates stay at the whole range, which also avoids
    // dividing by zero below.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return;
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    // Pixels become fractions of the texture: in a 256 by 128 texture, a 32 by 32 rectangle at
    // (64, 0) runs from (0.25, 0) to (0.375, 0.25).
    texTopLeft_ = Vec2(rectInPixels.origin.x / w, rectInPixels.origin.y / h);
    texBottomRight_ = Vec2((rectInPixels.origin.x + rectInPixels.size.width) / w,
                           (rectInPixels.origin.y + rectInPixels.size.height) / h);
}

// Leaves elapsed_ and the live particles as they are; update goes on ageing them. Emission starts
// again through resetSystem.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Setting the count to 0 is enough to kill every particle; the storage is neither cleared nor
    // resized.
    particleCount_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates are tied to being entered, so a system that has left the scene keeps its particles
    // frozen until it enters again.
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    // Written as a negated comparison so that NaN is rejected too; infinity needs the second test.
    if (!(dt > 0) || !std::isfinite(dt))
        return;

    // Age and move the living; the dead are replaced by the last living particle.
    for (int i = 0; i < particleCount_;) {
        Particle& p = particles_[std::size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // The index stays put so that the particle moved into this slot is aged in the same
            // frame. With three alive and slot 0 dying, slot 2 is copied to slot 0, the count
            // drops to 2 and slot 0 is visited again. Particle order, and so drawing order, is not
            // preserved.
            p = particles_[std::size_t(--particleCount_)];
        }
    }

    if (active_) {
        // Emit only for the part of this frame that lies inside the duration, so a burst gives
        // rate * duration particles whatever the frame length.
        double window = dt;
        // A negative duration leaves the window at the whole frame. With duration 1, elapsed time
        // 0.9 and a step of 0.25, the window is 0.1.
        if (config_.duration == 0)
            window = elapsed_ == 0 ? dt : 0;  // a zero duration is a one-frame burst
        else if (config_.duration > 0)
            window = std::clamp(double(config_.duration) - elapsed_, 0.0, double(dt));
        if (config_.emissionRate > 0) {
            // The fraction left over is carried between frames: at 50 a second and steps of 0.01,
            // the counter reaches 0.5 and emits nothing, then reaches 1 and emits one.
            emitCounter_ += window * config_.emissionRate;
            // Compared before it becomes an int: a description's rate can be beyond any int.
            const double wanted = std::floor(emitCounter_ + 1e-6);
            const int room = getTotalParticles() - particleCount_;
            int due = room;
            // A full system has room 0, so it lands here with nothing due.
            if (wanted >= room) {
                emitCounter_ = 0;  // a full system does not save up a backlog
            } else {
                due = int(wanted);
                // The small tolerance in the floor can count a particle slightly early, which
                // would leave the counter just below zero without this limit.
                emitCounter_ = std::max(0.0, emitCounter_ - due);
            }
            // Emitting after the ageing loop means new particles are first drawn with their full
            // life and starting values.
            emit(due);
        }
        elapsed_ += dt;
        // A zero duration stops here in its first frame. The tolerance keeps rounding in the
        // summed steps from adding one more frame.
        if (config_.duration >= 0 && elapsed_ >= double(config_.duration) - 1e-9)
            stopSystem();
    }

    // Stands outside the active block, because the last particle usually dies some frames after
    // emission has stopped.
    if (autoRemoveOnFinish_ && isIdle() && getParent()) {
        // Kept alive to the end of the frame: the scheduler is still inside this call.
        retain();
        removeFromParentAndCleanup(true);
        // Balances the retain above later, when the pool drains; a direct release could destroy
        // the object inside its own method.
        autorelease();
    }
}

void ParticleSystem::emit(int count) {
    if (count <= 0)
        return;
    // Taken once for the whole batch, so particles emitted in the same frame share one origin even
    // if the emitter moved during it.
    Vec2 origin = currentOrigin();
    for (int i = 0; i < count && particleCount_ < getTotalParticles(); ++i)
        initParticle(particles_[std::size_t(particleCount_++)], origin);
}

// Gives the emitter's place in the space the particles are stored in. The cases must agree with
// the transforms chosen in draw: world with identity, the parent's space with parent to world, the
// emitter's own with node to world.
Vec2 ParticleSystem::currentOrigin() const {
    switch (config_.positionType) {
        case PositionType::FREE:
            return getNodeToWorldTransform().apply(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getNodeToParentTransform().apply(Vec2::ZERO);
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::initParticle(Particle& p, const Vec2& origin) const {
    const Config& c = config_;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * random11());
    // Turns each start-to-end difference into a change per second that is complete at death: a
    // size going from 10 to 30 over 2 seconds grows by 10 a second. A lifetime of 0 gets zero
    // rates, and the next update removes the particle.
    float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0;
    p.origin = origin;
    // One draw a statement: the order of a call's arguments differs between compilers.
    const float spreadX = random11();
    const float spreadY = random11();
    p.pos = Vec2(c.sourcePositionVar.x * spreadX, c.sourcePositionVar.y * spreadY);

    Color4F start = randomColor(c.startColor, c.startColorVar);
    Color4F end = randomColor(c.endColor, c.endColorVar);
    p.color = start;
    p.deltaColor = (end - start) * invLife;

    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * random11());
    p.size = startSize;
    // An exact comparison works because the marker is assigned, never computed. Other negative
    // finish sizes are not markers and, without variance, end at 0.
    if (c.endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * random11());
        p.deltaSize = (endSize - startSize) * invLife;
    }

    float startSpin = c.startSpin + c.startSpinVar * random11();
    float endSpin = c.endSpin + c.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    float angle = degToRad(c.angle + c.angleVar * random11());
    // Each mode fills only its own fields; the other mode's keep old values, which updateParticle
    // does not read.
    if (c.mode == Mode::GRAVITY) {
        float speed = c.speed + c.speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * random11();
        float endRadius = c.endRadius + c.endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        // Despite its name the field holds radians per second, matching p.angle, which is in
        // radians as well.
        p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * random11());
    }
}

void ParticleSystem::updateParticle(Particle& p, float dt) const {
    if (config_.mode == Mode::GRAVITY) {
        float distance = p.pos.length();
        // A particle exactly on its origin has no outward direction; the zero vector avoids
        // dividing by zero and leaves it to gravity alone.
        Vec2 radial = distance > 0 ? p.pos / distance : Vec2::ZERO;
        // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        // Velocity changes first and the new velocity moves the particle: with dir (100, 0),
        // gravity (0, -200) and a step of 0.1, dir becomes (100, -20) and the position shifts by
        // (10, -2).
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Recomputed from angle and radius each time, not accumulated. The minus signs put the
        // particle opposite its angle: angle 0 at radius 10 gives (-10, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = p.color + p.deltaColor * dt;
    // Rounding could take a shrinking size below zero, which would turn the quad inside out.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// --- drawing ---------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particleCount_ == 0)
        return;
    AffineTransform toWorld = AffineTransform::IDENTITY;
    // FREE particles are already in world space and keep the identity. For RELATIVE ones,
    // multiplying by the inverse of node to parent cancels the emitter's own part of nodeToWorld
    // and leaves parent to world.
    if (config_.positionType == PositionType::GROUPED)
        toWorld = nodeToWorld;
    else if (config_.positionType == PositionType::RELATIVE)
        toWorld = nodeToWorld * getNodeToParentTransform().inverse();

    const Color3B& c = getDisplayedColor();
    Color4B tint{c.r, c.g, c.b, getDisplayedOpacity()};
    for (int i = 0; i < particleCount_; ++i)
        fillQuad(particles_[std::size_t(i)], quads_[std::size_t(i)], toWorld, tint);

    QuadCommand command;
    command.texture = texture_.get();
    command.blend = config_.blend;
    // Vertex colours carry their alpha already; a straight-alpha source factor would apply it twice.
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    // Only the command's copy is changed, so getBlendFunc still returns what was set.
    if (premultiplied && command.blend.src == blend::SRC_ALPHA)
        command.blend.src = blend::ONE;
    // Points into quads_ without copying; the count limits it to the quads filled in this call, as
    // later ones are stale.
    command.quads = quads_.data();
    command.count = std::size_t(particleCount_);
    renderer.drawQuads(command);
}

void ParticleSystem::fillQuad(const Particle& p, Quad& quad, const AffineTransform& toWorld,
                              Color4B tint) const {
    Vec2 centre = p.origin + p.pos;
    float half = p.size * 0.5f;
    // Clockwise rotation on screen, y up.
    float r = degToRad(p.rotation);
    float cr = std::cos(r), sr = std::sin(r);
    auto corner = [&](float x, float y) {
        // At 90 degrees cr is 0 and sr is 1, so the corner offset (1, 0) lands at (0, -1): the
        // right side turns to the bottom.
        return toWorld.apply(Vec2(centre.x + x * cr + y * sr, centre.y - x * sr + y * cr));
    };
    quad.bl.position = corner(-half, -half);
    quad.br.position = corner(half, -half);
    quad.tl.position = corner(-half, half);
    quad.tr.position = corner(half, half);
    // Texture v grows downwards while y grows upwards, so the bottom corners take the larger v.
    quad.bl.texCoord = Vec2(texTopLeft_.x, texBottomRight_.y);
    quad.br.texCoord = texBottomRight_;
    quad.tl.texCoord = texTopLeft_;
    quad.tr.texCoord = Vec2(texBottomRight_.x, texTopLeft_.y);

    float alpha = clamp01(p.color.a) * (tint.a / 255.0f);
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    // Premultiplied textures need colours scaled by alpha. Full red at alpha 0.5 with a white
    // opaque tint is stored as 128 with such a texture and as 255 with a straight-alpha one.
    float rgbScale = premultiplied ? alpha : 1.0f;
    Color4B colour{toByte(clamp01(p.color.r) * (tint.r / 255.0f) * rgbScale),
                   toByte(clamp01(p.color.g) * (tint.g / 255.0f) * rgbScale),
                   toByte(clamp01(p.color.b) * (tint.b / 255.0f) * rgbScale), toByte(alpha)};
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = colour;
}

ParticleSystem::ParticleView ParticleSystem::getParticle(int index) const {
    // Slots past the live count hold stale particles, so such an index yields a view with zero
    // size and lifetime instead.
    if (index < 0 || index >= particleCount_)
        return {};
    const Particle& p = particles_[std::size_t(index)];
    return {p.origin + p.pos, p.color, p.size, p.rotation, p.timeToLive};
}

}  // namespace vt
