#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Components.h"
#include "engine/Resources.h"

using namespace eng;

namespace {

class ComponentsTest : public testsupport::EngineFixture {
protected:
    ParticleBurst* Burst(float lifetime, bool loop = false) {
        auto* o = E().CreateObject("burst");
        o->LocalPosition = {2, 3, 0};
        auto* b = o->AddComponent<ParticleBurst>();
        b->Count = 6;
        b->Lifetime = lifetime;
        b->Loop = loop;
        return b;
    }
};

// Read every frame, as a renderer does: each particle moves by its velocity, gravity pulls it a
// frame at a time and its age is the time since the burst.
TEST_F(ComponentsTest, ABurstLookedAtEveryFrameMovesFrameByFrame) {
    ParticleBurst* b = Burst(10);
    b->Play();
    Step();
    const std::vector<ParticleBurst::Particle> first = b->Particles();
    ASSERT_EQ(first.size(), 6u);
    const float dt = 1.0f / 60.0f;
    for (const auto& p : first) {
        EXPECT_NEAR(p.age, dt, 1e-6);
        EXPECT_LT(Distance(p.position, {2, 3, 0}), b->Speed * dt * 1.5f);
    }
    Step();
    const auto& second = b->Particles();
    ASSERT_EQ(second.size(), 6u);
    for (size_t i = 0; i < second.size(); ++i) {
        EXPECT_NEAR(second[i].velocity.y, first[i].velocity.y + b->Gravity * dt, 1e-4);
        EXPECT_NEAR(second[i].position.x, first[i].position.x + first[i].velocity.x * dt, 1e-4);
        EXPECT_NEAR(second[i].age, 2 * dt, 1e-6);
    }
}

// Nobody looks at a headless game's bursts: they still end on time, stop ticking, and a
// looping one starts again.
TEST_F(ComponentsTest, ABurstNobodyLooksAtStillEndsOnTime) {
    ParticleBurst* once = Burst(0.5f);
    ParticleBurst* looping = Burst(0.5f, true);
    once->Play();
    looping->Play();
    Step(20);  // a third of a second: shorter than the shortest life (0.7 of the lifetime)
    EXPECT_TRUE(once->Alive());
    Step(12);  // past the longest life
    EXPECT_FALSE(once->Alive());
    EXPECT_TRUE(once->Particles().empty());
    EXPECT_TRUE(looping->Alive());
    for (const auto& p : looping->Particles()) EXPECT_LT(p.age, 0.5f);
}

// A second burst while the first is still flying: the old particles keep their age, the new ones
// start at the emitter.
TEST_F(ComponentsTest, PlayingAgainKeepsTheParticlesInFlight) {
    ParticleBurst* b = Burst(10);
    b->Play();
    Step(30);
    b->Play();
    const auto& all = b->Particles();
    ASSERT_EQ(all.size(), 12u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(all[i].age, 0.5f, 1e-4);
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_EQ(all[i].age, 0);
        EXPECT_EQ(all[i].position, (Vec3{2, 3, 0}));
    }
}

TEST_F(ComponentsTest, AnimatorClipsFollowTheirTriggersAndMayStartOthersFromAnEvent) {
    auto* o = E().CreateObject("view");
    auto* anim = o->AddComponent<Animator>();
    anim->AddClip("hit", {0.1f, {{0.05f, "hit_peak"}}});
    anim->AddClip("die", {0.2f, {{0.1f, "wrong"}}});
    // A clip added again under its trigger replaces the first.
    anim->AddClip("die", {0.2f, {{0.2f, "done"}}});
    std::vector<std::string> events;
    anim->AddEventListener([&](const std::string& e) {
        events.push_back(e);
        // The first clip's event sets off the second while the first is still playing.
        if (e == "hit_peak") anim->SetTrigger("die");
    });
    anim->SetTrigger("hit");
    EXPECT_TRUE(anim->HasTrigger("hit"));
    EXPECT_FALSE(anim->HasTrigger("die"));
    anim->ResetTrigger("hit");
    EXPECT_FALSE(anim->HasTrigger("hit"));
    EXPECT_TRUE(anim->Playing());
    RunUntil([&] { return !anim->Playing(); }, 1, "both clips to end");
    EXPECT_EQ(events, (std::vector<std::string>{"hit_peak", "done"}));
    EXPECT_EQ(anim->TriggerHistory(), (std::vector<std::string>{"hit", "die"}));
    EXPECT_TRUE(anim->HasTrigger("die"));
    // A clip that raises nothing still plays for its length.
    anim->AddClip("land", {0.3f, {}});
    anim->SetTrigger("land");
    Runner().RunFor(0.25);
    EXPECT_TRUE(anim->Playing());
    Runner().RunFor(0.1);
    EXPECT_FALSE(anim->Playing());
}

// Sprites are found by folder and name however the folders asked for alternate, more of them
// than are remembered as asked for last.
TEST_F(ComponentsTest, SpritesAreFoundInTheirOwnFolderWhateverTheOrderOfAsking) {
    testsupport::TempDir root;
    auto png = [&](const std::string& folder, const std::string& name, int w) {
        std::filesystem::create_directories(root.Path() / folder);
        std::ofstream f(root.Path() / folder / (name + ".png"), std::ios::binary);
        const unsigned char header[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                          0, 0, 0, static_cast<unsigned char>(w), 0, 0, 0, 1};
        f.write(reinterpret_cast<const char*>(header), sizeof header);
    };
    const std::vector<std::string> folders = {"a", "b", "c", "d", "e"};
    for (size_t i = 0; i < folders.size(); ++i) {
        png(folders[i], "same", static_cast<int>(i) + 1);
        png(folders[i], "only_" + folders[i], 50);
    }
    Resources res({root.Path()});
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < folders.size(); ++i) {
            const size_t k = (i * 3 + static_cast<size_t>(round)) % folders.size();
            const Sprite* s = res.FindSprite(folders[k], "same");
            ASSERT_NE(s, nullptr) << folders[k];
            EXPECT_EQ(s->Width, static_cast<int>(k) + 1) << folders[k];
            EXPECT_NE(res.FindSprite(folders[k], "only_" + folders[k]), nullptr);
            EXPECT_EQ(res.FindSprite(folders[k], "only_" + folders[(k + 1) % folders.size()]), nullptr);
        }
    EXPECT_EQ(res.FindSprite("missing", "same"), nullptr);
    EXPECT_EQ(res.FindSprite("a", "same")->Width, 1);
}

}  // namespace
