#include "ui/widgets/UiParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kesto::UI {

using engine::Color;
using engine::UIVertex;
using engine::Vector2;
namespace Math = engine::Math;

namespace {

constexpr float kEmitSpacing = 0.1f;  // seconds between particles emitted in one frame

}  // namespace

// ---- one particle ----

bool uGuiParticleBase::prim::update(float tm) {
    time += tm;
    if (time >= delay) {
        // The velocity uses the progress left by the previous step, since pt is only brought up to
        // date on the next line.
        ps += Math::Lerp(src.vel, dst.vel, pt) * tm;
        // With delay 0.1 and lifetime 0.5, time 0.35 is half way. A zero lifetime counts as
        // complete instead of dividing by zero.
        pt = lifetime > 0 ? std::min(1.0f, (time - delay) / lifetime) : 1.0f;
    }
    // True tells the caller to drop the particle.
    return time >= delay + lifetime;
}

Color uGuiParticleBase::prim::color() const {
    return Math::Lerp(src.col, dst.col, pt);
}

float uGuiParticleBase::prim::rotation() const {
    return pt * dst.rot + (1 - pt) * src.rot;
}

float uGuiParticleBase::prim::scale() const {
    return pt * dst.scale + (1 - pt) * src.scale;
}

int uGuiParticleBase::prim::sprite() const {
    if (src.sid >= dst.sid) {
        return src.sid;
    }
    // Every index from src to dst gets an equal share of the life (counted
    // wide: the two ends may lie far apart).
    const int64_t span = static_cast<int64_t>(dst.sid) - src.sid + 1;
    const int64_t step = static_cast<int64_t>(static_cast<double>(pt) * static_cast<double>(span));
    return static_cast<int>(std::min<int64_t>(src.sid + step, dst.sid));
}

// ---- base ----

uGuiParticleBase::uGuiParticleBase() {
    // A layer of sparkles over the screen must not swallow the touches
    // that make them.
    raycastTarget = false;
}

void uGuiParticleBase::AddParticle(float lifetime, float delaytime, Vector2 pos, Vector2 velocity,
                                   float rot, float scale, Color color, int sid,
                                   Vector2 endVelocity, float endRot, float endScale,
                                   Color endColor, int endSid) {
    if (particles_.size() >= kMaxParticles) {
        return;
    }
    prim p;
    p.delay = delaytime;
    p.lifetime = lifetime;
    p.src = param{velocity, rot, scale, color, sid};
    p.dst = param{endVelocity, endRot, endScale, endColor, endSid};
    p.ps = pos;
    particles_.push_back(p);
}

std::shared_ptr<engine::Texture> uGuiParticleBase::mainTexture() const {
    if (texture) {
        return texture;
    }
    return material ? material->mainTexture : nullptr;
}

const std::vector<Vector2>& uGuiParticleBase::uvs() const {
    if (!uvs_.empty()) {
        return uvs_;
    }
    const int d = std::clamp(divide, 1, kMaxDivide);
    const std::shared_ptr<engine::Texture> tex = mainTexture();
    const float w = tex && tex->width > 0 ? static_cast<float>(tex->width) : 1;
    const float h = tex && tex->height > 0 ? static_cast<float>(tex->height) : 1;
    // Cells are square in pixels; rows count from the top.
    const float cw = 1.0f / static_cast<float>(d);
    const float ch = cw * w / h;
    uvs_.resize(static_cast<size_t>(d) * d * 4);
    for (int j = 0; j < d * d; ++j) {
        const float c = static_cast<float>(j % d);
        const float r = static_cast<float>(j / d);
        Vector2* cell = &uvs_[static_cast<size_t>(j) * 4];
        cell[0] = {cw * c, 1 - ch * r};
        cell[1] = {cw * (c + 1), 1 - ch * r};
        cell[2] = {cw * (c + 1), 1 - ch * (r + 1)};
        cell[3] = {cw * c, 1 - ch * (r + 1)};
    }
    return uvs_;
}

void uGuiParticleBase::Update() {
    if (particles_.empty()) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    // Stepped in place; the survivors keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (!particles_[i].update(dt)) {
            if (kept != i) {
                // Order is also drawing order, so swapping in the last particle instead would make
                // overlapping ones flicker.
                particles_[kept] = particles_[i];
            }
            ++kept;
        }
    }
    particles_.resize(kept);
    // Also reached when the last particle has just died, so the rebuild clears it from the mesh.
    SetVerticesDirty();
}

void uGuiParticleBase::OnPopulateMesh(std::vector<UIVertex>& stream) const {
    stream.clear();
    const std::vector<Vector2>& table = uvs();
    const int cells = static_cast<int>(table.size() / 4);
    stream.reserve(particles_.size() * 6);
    UIVertex v;
    for (const prim& p : particles_) {
        if (!p.visible()) {
            continue;
        }
        v.color = Math::ToColor32(p.color());
        const float a = (p.rotation() + 45 + 180) * engine::Math::kDeg2Rad;
        const float half = p.scale() * 0.5f;
        // The corners at a, a + 90, a + 180 and a + 270 degrees.
        const float cx = std::cos(a) * half;
        const float sy = std::sin(a) * half;
        const Vector2 corner[4] = {{cx, sy}, {-sy, cx}, {-cx, -sy}, {sy, -cx}};
        // An index past the sheet (a template asking for more cells than it
        // has) shows the last cell rather than reading past the table.
        const int s = std::clamp(p.sprite(), 0, cells - 1);
        const Vector2* uv = &table[static_cast<size_t>(s) * 4];
        auto put = [&](int k) {
            v.position = {p.ps.x + corner[k].x, p.ps.y + corner[k].y, 0};
            v.uv0 = uv[k];
            stream.push_back(v);
        };
        // Triangles (0, 1, 2) and (2, 3, 0).
        put(0);
        put(1);
        put(2);
        put(2);
        put(3);
        put(0);
    }
}

// ---- emitter ----

void uGuiParticleSystem::Update() {
    // A rate below zero (an overshooting tween) emits nothing and owes nothing.
    if (emissionRate > 0) {
        emission += engine::Time::deltaTime() *
                    static_cast<float>(std::min(emissionRate, kMaxEmissionRate));
    }
    // A long frame owes no more than the emitter can hold.
    emission = std::min(emission, static_cast<float>(kMaxParticles));
    const int n = static_cast<int>(emission);
    emission -= static_cast<float>(n);
    if (n > 0) {
        engine::RectTransform* rt = rectTransform();
        const engine::Rect r = rt != nullptr ? rt->rect() : engine::Rect{};
        using engine::Random;
        for (int i = 0; i < n; ++i) {
            const float x = Random::Range(r.xMin(), r.xMax());
            const float y = Random::Range(r.yMin(), r.yMax());
            const float life = Random::Range(lifeTimeMin, lifeTimeMax);
            const float svx = Random::Range(startVelocityMin.x, startVelocityMax.x);
            const float svy = Random::Range(startVelocityMin.y, startVelocityMax.y);
            const float srot = Random::Range(startRotationMin, startRotationMax);
            const float ssize = Random::Range(startSizeMin, startSizeMax);
            const float evx = Random::Range(endVelocityMin.x, endVelocityMax.x);
            const float evy = Random::Range(endVelocityMin.y, endVelocityMax.y);
            const float erot = Random::Range(endRotationMin, endRotationMax);
            const float esize = Random::Range(endSizeMin, endSizeMax);
            AddParticle(life, static_cast<float>(i) * kEmitSpacing, {x, y}, {svx, svy}, srot, ssize,
                        startColor, startSprite, {evx, evy}, erot, esize, endColor, endSprite);
        }
    }
    uGuiParticleBase::Update();
}

// ---- rate tween ----

void TweenParticle::CaptureFrom() {
    particle = GetComponent<uGuiParticleSystem>();
}

void TweenParticle::OnSetValue(float par) {
    if (uGuiParticleSystem* p = particle.get()) {
        // Unclamped along the way, but an int and within the rate limit at the
        // end (a far "from" or "to" would not fit).
        const float rate = from * (1 - par) + to * par;
        const float limit = static_cast<float>(uGuiParticleBase::kMaxEmissionRate);
        p->emissionRate = std::isnan(rate) ? 0 : static_cast<int>(std::clamp(rate, -limit, limit));
    }
}

}  // namespace Kesto::UI
