-- The play screen: the game window with its goal panel, time bar, match2 tab, action-point bar, bonus column
-- and captions, the score plate, the veil and the victory ribbon. The window itself puts the level's backdrop,
-- path and balls beneath these pieces and fills the panels and bars while the level is played. It shows a
-- bonus's button while the action points pay for it, the strike button while the bar is full, the faded
-- picture of every bonus the player owns and the one caption that names the next bonus to buy.
local cream = Color(255, 244, 224)

-- Button name, command sent to the game window, the button's pictures (normal, pressed, rollover).
local kBonusButtons = {
    { 'paint', 'randomcolor',
      { 'game/button_paint_normal', 'game/button_paint_pressed', 'game/button_paint_rollover' } },
    { 'bomb', 'bomb', { 'game/button_bomb_normal', 'game/button_bomb_pressed', 'game/button_bomb_rollover' } },
    { 'colorreleaser', 'releasecolor',
      { 'game/button_colorreleaser_normal', 'game/button_colorreleaser_pressed',
        'game/button_colorreleaser_rollover' } },
    { 'delimeter', 'delimeter',
      { 'game/button_delimeter_normal', 'game/button_delimeter_pressed', 'game/button_delimeter_rollover' } },
    { 'match2', 'match2',
      { 'game/button_match2_normal', 'game/button_match2_pressed', 'game/button_match2_rollover' } },
}
-- The captions in the order the window picks them: the first bonus not owned.
local kCaptions = { 'caption_bomb', 'caption_delimeter', 'caption_colorreleaser', 'caption_paint', 'caption_match2' }

local function BonusColumn()
    local entries = { name = 'bonuspanel', image = 'game/bonus_panel', x = 682, y = 110 }
    for n = 1, table.getn(kBonusButtons) do
        local name, command, looks = kBonusButtons[n][1], kBonusButtons[n][2], kBonusButtons[n][3]
        local y = 16 + 68 * (n - 1)
        -- The faded picture of an owned bonus is its button's normal look.
        table.insert(entries, Bitmap { name = name .. '_image', image = looks[1], x = 12, y = y, alpha = 0.2 })
        table.insert(entries, Button { name = name, x = 12, y = y, graphics = looks,
                                       command = function() SendGameMessage(command) end })
    end
    return Bitmap(entries)
end

local function Captions()
    local entries = { name = 'caption', image = 'game/caption', x = 540, y = 552 }
    for n = 1, table.getn(kCaptions) do
        table.insert(entries, Text { name = 'cap' .. (n - 1), label = kCaptions[n],
                                     font = { 'fonts/bold.mvec', 14, cream }, x = 6, y = 0, w = 228, h = 40,
                                     flags = kHAlignCenter + kVAlignCenter })
    end
    return Bitmap(entries)
end

MakeDialog {
    GameWindow {
        name = 'game', x = 0, y = 0, w = 800, h = 600,
        -- A board tried out of the level editor: the editor's file, no time limit, no victory, Escape goes back.
        editormode = gEditorTry ~= nil, editorlevel = gEditorTry and gEditorTry.level or -1,
        -- Each goal colour takes 62 pixels: the mini ball, then its counter centred 15 + 31 pixels in, clear of
        -- the next ball.
        icon_x = 18, icon_y = 24, icon_w = 62, icon_h = 28,
        icon_font_name = 'fonts/bold.mvec', icon_font_size = 18,
        score_font_name = 'fonts/bold.mvec', score_font_size = 26,
        music_minigame = { 4, 9, 14, 19 }, music_theme2 = { 2, 3, 7, 8, 12, 13, 17, 18 },
        -- Action points each bonus costs; the bar holds nine.
        price_paint = 5, price_bomb = 7, price_colorreleaser = 7, price_delimeter = 8, price_match2 = 9,

        Bitmap { name = 'scores', image = 'game/score_panel', x = 20, y = 20 },
        Bitmap { name = 'panel', image = 'game/goal_panel', x = 232, y = 8 },
        Bitmap { name = 'timepanel', image = 'game/timepanel', x = 12, y = 110,
            Window { name = 'timebar', x = 12, y = 50, w = 24, h = 340 } },
        Bitmap { name = 'match2timebararea', image = 'game/timepanel_m2', x = 800, y = 180,
            Window { name = 'match2timebar', x = 10, y = 46, w = 14, h = 200 } },
        Bitmap { name = 'approgress', image = 'game/approgress', x = 280, y = 548,
            Window { name = 'approgressbar', x = 40, y = 14, w = 190, h = 16 },
            Button { name = 'lightning', x = 0, y = 1, command = function() SendGameMessage('lightning') end,
                     graphics = { 'game/button_strike_normal', 'game/button_strike_pressed',
                                  'game/button_strike_rollover' } } },
        BonusColumn(),
        Captions(),
        Bitmap { name = 'congratulations', image = 'game/congratulations', x = kCenter, y = 200,
            Text { name = 'congratulationstext', label = 'congratulations', font = { 'fonts/bold.mvec', 32, cream },
                   x = 0, y = 70, w = 460, h = 40, flags = kHAlignCenter + kVAlignCenter } },
        Bitmap { name = 'backclouds', image = 'game/backclouds', x = 0, y = 0 },
    },
}
