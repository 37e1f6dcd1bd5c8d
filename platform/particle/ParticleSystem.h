#pragma once
// ParticleSystem: a point emitter built from a key-value description (a property list in the
// usual emitter format: maxParticles, duration, particleLifespan, angle, speed, gravityx/y,
// colours, sizes, blend factors, textureFileName, ... each with its Variance where it has one).
//
// All particle storage is allocated when the system is made, so emitting, updating and drawing
// never allocate: a game may keep pools of stopped systems and restart them during play.
// Every particle is one quad, and the whole system is one QuadCommand (one batch).
// A missing or malformed description logs and yields a usable system that never emits.
// Random draws come from vt::Random, so a seeded run repeats. Main thread only.
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "resource/Texture2D.h"
#include "resource/Value.h"
#include "scene/Node.h"

namespace vt {

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    // A finish size of this value keeps each particle at its start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;

    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // Where live particles are: FREE in the world (they stay behind when the emitter moves),
    // RELATIVE to the emitter's parent, GROUPED with the emitter itself.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // Everything a description sets. Angles in degrees (counter-clockwise, 0 = +x), lengths in
    // design units, times in seconds, colours 0..1 straight alpha.
    struct Config {
        int maxParticles = 0;
        float duration = DURATION_INFINITY;
        float emissionRate = 0;  // particles per second
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        Mode mode = Mode::GRAVITY;
        // Gravity mode.
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        // Radius mode: from the start radius to the end radius while turning.
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        Vec2 sourcePositionVar;
        Color4F startColor, startColorVar{0, 0, 0, 0};
        Color4F endColor, endColorVar{0, 0, 0, 0};
        float startSize = 0, startSizeVar = 0;
        float endSize = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0;  // rotation, degrees clockwise
        float endSpin = 0, endSpinVar = 0;
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
        PositionType positionType = PositionType::FREE;
    };

    // Reads the description file through FileUtils; its texture is looked up beside the file.
    static ParticleSystem* create(const std::string& plistFile);
    // `directory` (with trailing '/') locates a relative textureFileName; "" uses FileUtils.
    static ParticleSystem* createWithDictionary(const ValueMap& description,
                                                const std::string& directory = "");
    static ParticleSystem* createWithConfig(const Config& config, Texture2D* texture = nullptr);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& description, const std::string& directory);
    bool initWithConfig(const Config& config, Texture2D* texture);

    // Parses a description; bad values are logged and replaced by defaults.
    static Config configFromDictionary(const ValueMap& description, const std::string& what);

    // --- running ----------------------------------------------------------------------------
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Kills every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return active_; }
    // Not emitting and nothing alive: free for reuse.
    bool isIdle() const { return !active_ && particleCount_ == 0; }
    int getParticleCount() const { return particleCount_; }
    int getTotalParticles() const { return int(particles_.size()); }
    // Removes the system from its parent once it is stopped and empty (default off).
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // --- looks and emitter settings (affect particles emitted from now on) -------------------
    // Retained; null draws solid squares. The whole texture, or the rectangle (in pixels) of it
    // that a sheet's frame names.
    void setTexture(Texture2D* texture);
    void setTexture(Texture2D* texture, const Rect& rectInPixels);
    Texture2D* getTexture() const { return texture_.get(); }
    // The part of the texture the particles show, in texture coordinates (0 to 1, v downwards).
    Rect getTextureCoordRect() const {
        return Rect(texTopLeft_.x, texTopLeft_.y, texBottomRight_.x - texTopLeft_.x,
                    texBottomRight_.y - texTopLeft_.y);
    }
    void setBlendFunc(const BlendFunc& blend) { config_.blend = blend; }
    const BlendFunc& getBlendFunc() const { return config_.blend; }
    void setStartColor(const Color4F& color) { config_.startColor = color; }
    const Color4F& getStartColor() const { return config_.startColor; }
    void setStartColorVar(const Color4F& color) { config_.startColorVar = color; }
    void setEndColor(const Color4F& color) { config_.endColor = color; }
    const Color4F& getEndColor() const { return config_.endColor; }
    void setEndColorVar(const Color4F& color) { config_.endColorVar = color; }
    void setPositionType(PositionType type) { config_.positionType = type; }
    PositionType getPositionType() const { return config_.positionType; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setGravity(const Vec2& gravity) { config_.gravity = gravity; }
    const Vec2& getGravity() const { return config_.gravity; }
    // The settings as read (maxParticles stays what the storage was made for).
    const Config& getConfig() const { return config_; }

    // One live particle, for tests and tools. `position` is in the space the position type
    // names: world (FREE), the parent's (RELATIVE) or the emitter's own (GROUPED).
    struct ParticleView {
        Vec2 position;
        Color4F color;
        float size;
        float rotation;
        float timeToLive;
    };
    ParticleView getParticle(int index) const;

private:
    struct Particle {
        Vec2 pos;     // offset from `origin`
        Vec2 origin;  // where the emitter was, in the position type's space
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // Gravity mode.
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // Radius mode.
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    ParticleSystem() = default;
    void emit(int count);
    void initParticle(Particle& p, const Vec2& origin) const;
    void updateParticle(Particle& p, float dt) const;
    Vec2 currentOrigin() const;
    void fillQuad(const Particle& p, Quad& quad, const AffineTransform& toWorld, Color4B tint) const;

    Config config_;
    RefPtr<Texture2D> texture_;
    Vec2 texTopLeft_{0, 0}, texBottomRight_{1, 1};
    std::vector<Particle> particles_;  // capacity fixed at creation; the first count_ are alive
    std::vector<Quad> quads_;          // one per particle, rebuilt at each draw
    int particleCount_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
};

}  // namespace vt
