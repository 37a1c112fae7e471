#pragma once

#include <memory>
#include <vector>

#include "engine/All.h"
#include "ui/tween/Tween.h"

// Particles drawn as a UI graphic, so they sort and clip with the rest of
// the UI.
namespace Kesto::UI {

// Owns a list of particles, ages and moves them every frame and draws one
// textured quad per visible particle from a `divide` x `divide` sprite
// sheet. Emitters derive from it and end their Update with the base step.
// It catches no touches unless a template asks it to.
class uGuiParticleBase : public engine::Graphic {
  public:
    // What a particle is at birth and at death.
    struct param {
        engine::Vector2 vel{0, 0};  // units per second
        float rot = 0;              // degrees
        float scale = 0;            // the quad's diagonal
        engine::Color col{1, 1, 1, 1};
        int sid = 0;  // sprite index
    };
    struct prim {
        float delay = 0;  // seconds before it shows
        float time = 0;   // seconds since it was added
        float lifetime = 0;
        param src;
        param dst;

        // Ages it by tm seconds; true when it is dead.
        bool update(float tm);
        bool visible() const { return time >= delay; }
        float progress() const { return pt; }
        engine::Vector2 position() const { return ps; }
        engine::Color color() const;
        float rotation() const;
        float scale() const;
        int sprite() const;

      private:
        friend class uGuiParticleBase;
        float pt = 0;
        engine::Vector2 ps{0, 0};
    };

    std::shared_ptr<engine::Texture> texture;
    int divide = 1;

    // Hard limits, whatever a template or an animation asks for: the sheet's
    // grid, the particles alive at once (more are not added) and the rate.
    static constexpr int kMaxDivide = 64;
    static constexpr size_t kMaxParticles = 10000;
    static constexpr int kMaxEmissionRate = 10000;

    uGuiParticleBase();

    void AddParticle(float lifetime, float delaytime, engine::Vector2 pos, engine::Vector2 velocity,
                     float rot, float scale, engine::Color color, int sid,
                     engine::Vector2 endVelocity, float endRot, float endScale,
                     engine::Color endColor, int endSid);
    const std::vector<prim>& particles() const { return particles_; }
    void ClearParticles() { particles_.clear(); }
    // Texture coordinates of the sprite cells, four per cell (built on the
    // first mesh build).
    const std::vector<engine::Vector2>& uvs() const;

    std::shared_ptr<engine::Texture> mainTexture() const override;

  protected:
    // The base step: ages every particle by the scaled frame time and drops
    // the dead ones.
    void Update() override;
    void OnPopulateMesh(std::vector<engine::UIVertex>& stream) const override;

  private:
    std::vector<prim> particles_;
    mutable std::vector<engine::Vector2> uvs_;
};

// Emits at a steady rate from random points of its rectangle, with ranges
// for lifetime, size, rotation and velocity at birth and at death.
class uGuiParticleSystem : public uGuiParticleBase {
  public:
    int emissionRate = 10;  // particles per second, up to kMaxEmissionRate
    float lifeTimeMin = 1;
    float lifeTimeMax = 1;
    float startSizeMin = 1;
    float startSizeMax = 1;
    float startRotationMin = 0;
    float startRotationMax = 0;
    engine::Vector2 startVelocityMin{0, 0};
    engine::Vector2 startVelocityMax{0, 0};
    engine::Color startColor{1, 1, 1, 1};
    int startSprite = 0;
    float endSizeMin = 10;
    float endSizeMax = 10;
    float endRotationMin = 0;
    float endRotationMax = 0;
    engine::Vector2 endVelocityMin{0, 0};
    engine::Vector2 endVelocityMax{0, 0};
    engine::Color endColor{1, 1, 1, 1};
    int endSprite = 0;

  protected:
    void Update() override;

  private:
    float emission = 0;  // fraction of a particle carried to the next frame
};

// Animates the emission rate of the particle system on its object.
class TweenParticle : public Tween {
  public:
    static constexpr std::string_view kTypeName = "TweenParticle";
    std::string_view typeName() const override { return kTypeName; }

    float from = 0;
    float to = 10;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

  private:
    engine::Ref<uGuiParticleSystem> particle;
};

}  // namespace Kesto::UI
