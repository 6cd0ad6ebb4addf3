-- The play screen: the game window with its goal panel, time bar, match2 tab, action-point bar, bonus column
-- and captions, the score plate, the veil and the victory ribbon. The window itself puts the level's backdrop,
-- path and balls beneath these pieces and fills the panels and bars while the level is played.
local kBonusButtons = {
    { 'paint', 'game/button_paint_normal' },
    { 'bomb', 'game/button_bomb_normal' },
    { 'colorreleaser', 'game/button_colorreleaser_normal' },
    { 'delimeter', 'game/button_delimeter_normal' },
    { 'match2', 'game/button_match2_normal' },
}

local function BonusColumn()
    local entries = { name = 'bonuspanel', image = 'game/bonus_panel', x = 706, y = 110 }
    for n = 1, table.getn(kBonusButtons) do
        local bonus = kBonusButtons[n]
        table.insert(entries, Bitmap { name = bonus[1] .. '_image', image = bonus[2],
                                       x = 12, y = 16 + 68 * (n - 1), alpha = 0.2 })
    end
    return Bitmap(entries)
end

MakeDialog {
    GameWindow {
        name = 'game', x = 0, y = 0, w = 800, h = 600,
        icon_x = 18, icon_y = 24, icon_w = 44, icon_h = 28,
        icon_font_name = 'fonts/bold.mvec', icon_font_size = 18,
        score_font_name = 'fonts/bold.mvec', score_font_size = 26,
        music_minigame = { 4, 9, 14, 19 }, music_theme2 = { 2, 3, 7, 8, 12, 13, 17, 18 },
        price_paint = 100, price_bomb = 100, price_colorreleaser = 100, price_delimeter = 100, price_match2 = 100,

        Bitmap { name = 'scores', image = 'game/score_panel', x = 20, y = 20 },
        Bitmap { name = 'panel', image = 'game/goal_panel', x = 250, y = 8 },
        Bitmap { name = 'timepanel', image = 'game/timepanel', x = 12, y = 110,
            Window { name = 'timebar', x = 12, y = 50, w = 24, h = 340 } },
        Bitmap { name = 'match2timebararea', image = 'game/timepanel_m2', x = 800, y = 180,
            Window { name = 'match2timebar', x = 10, y = 46, w = 14, h = 200 } },
        Bitmap { name = 'approgress', image = 'game/approgress', x = 280, y = 548,
            Window { name = 'approgressbar', x = 40, y = 14, w = 190, h = 16 } },
        BonusColumn(),
        Bitmap { name = 'caption', image = 'game/caption', x = 540, y = 552 },
        Bitmap { name = 'congratulations', image = 'game/congratulations', x = kCenter, y = 200 },
        Bitmap { name = 'backclouds', image = 'game/backclouds', x = 0, y = 0 },
    },
}
