// The drifting clouds: set-up from a style, the wrap at the right edge, drawing inside the window.
#include "game/shell/CloudsMover.h"

#include "base/Log.h"
#include "game/puzzle/PuzzleRandom.h"
#include "render/DrawRecord.h"
#include "render/Texture.h"
#include "script/LuaTable.h"
#include "sprites/Sprite.h"
#include "window/WindowStyle.h"

#include <algorithm>

namespace {

// A draw in [low, high]; a range of one value is widened by one, and an upside-down one is taken as empty.
int DrawIn(TPuzzleRandom& random, int low, int high) {
    if (high <= low)
        high = low + 1;
    return random.RandomIntNoRepeat(low, high);
}

} // namespace

SCloudsMover::TSetup SCloudsMover::TSetup::FromStyle(const TWindowStyle& style) {
    TSetup setup;
    setup.x = style.GetInt("clouds_x", 0);
    setup.y = style.GetInt("clouds_y", 0);
    setup.w = style.GetInt("clouds_w", 0);
    setup.h = style.GetInt("clouds_h", 0);
    setup.speedMin = style.GetInt("clouds_speed_min", 0);
    setup.speedMax = style.GetInt("clouds_speed_max", 0);
    if (auto textures = style.GetTable("clouds_tex"))
        for (int i = 1; i <= textures->Length(); ++i)
            if (std::string name = textures->GetStringAt(i); !name.empty())
                setup.textures.push_back(name);
    return setup;
}

TWindow* SCloudsMover::Create() {
    return new SCloudsMover();
}

const char* SCloudsMover::GetClassName() const {
    return "SCloudsMover";
}

bool SCloudsMover::IsKindOf(ClassId classId) const {
    return classId == &SCloudsMover::Create || TWindow::IsKindOf(classId);
}

TPuzzleRandom& SCloudsMover::SharedRandom() {
    static TPuzzleRandom random;
    return random;
}

void SCloudsMover::SetUp(const TSetup& setup, int count, TPuzzleRandom& random) {
    SetPosition(setup.x, setup.y);
    SetSize(setup.w, setup.h);
    for (int i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) >= setup.textures.size()) {
            Log("ERROR: Clouds: %d cloud pictures for %d clouds", static_cast<int>(setup.textures.size()), count);
            return;
        }
        auto texture = GetTexture(setup.textures[static_cast<size_t>(i)]);
        if (!texture || texture->Height() <= 0) {
            Log("ERROR: Clouds: cannot load the cloud picture %s", setup.textures[static_cast<size_t>(i)].c_str());
            continue;
        }
        // A picture taller than the strip sits at its top.
        const int room = std::max(setup.h - texture->Height(), 0);
        TMoverItem item;
        item.sprite = CreateSprite(0, texture);
        const int x = DrawIn(random, 0, setup.w);
        const int y = DrawIn(random, 0, room);
        item.sprite->SetPosition(static_cast<float>(x), static_cast<float>(y));
        const float speed = static_cast<float>(DrawIn(random, setup.speedMin, setup.speedMax)) * 0.01f;
        item.velocity = TVec2{speed, 0.0f};
        Add(item);
    }
}

void SCloudsMover::Update(float dtMs) {
    TSpriteMover::Update(dtMs);
    Wrap();
}

void SCloudsMover::Wrap() {
    for (TMoverItem& item : Items()) {
        TSprite& sprite = *item.sprite;
        const TVec2 position = sprite.GetPosition();
        if (item.velocity.x <= 0.0f || position.x <= static_cast<float>(Width()))
            continue;
        // The box measured at the origin, so a fraction of a pixel in the position cannot widen it.
        sprite.SetPosition(0.0f, position.y);
        const TRect box = sprite.GetRect(TDrawRecord{});
        sprite.SetPosition(-static_cast<float>(box.Width()), position.y);
    }
}

void SCloudsMover::Draw() {
    const TRect screen = GetScreenRect();
    TDrawRecord origin;
    origin.position = TVec2{static_cast<float>(screen.left), static_cast<float>(screen.top)};
    DrawItems(origin);
}
