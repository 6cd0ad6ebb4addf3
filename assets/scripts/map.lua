-- The level map: the path of 44 levels across the valley, the points passed, the marker on the next level,
-- clouds drifting through the sky, the bonus store by the lake and the buttons to play on. It runs in the
-- layer the main menu opened for it; the game, the minigames and the end of the campaign swap themselves in
-- and back into the same layer.
ReadFile('scripts/lib_front.lua')
-- The store's price tables: the map's store entry glitters when the money reaches the next grade on offer.
if Bomb_1 == nil then
    ReadFile('scripts/storeprices.lua')
end

-- Levels that open with a minigame, and the screens the minigames play on.
local kMinigameLevels = { 4, 9, 14, 19, 24, 29, 34, 39 }
local kMemoryScreen = 'scripts/memory.lua'
local kBalloonsScreen = 'scripts/baloons.lua'

-- Centres of the level stones on backgrounds/map, in level order.
local kStones = {
    { 70, 505 }, { 127, 510 }, { 183, 515 }, { 239, 514 }, { 296, 508 }, { 352, 499 }, { 408, 490 }, { 465, 486 },
    { 522, 484 }, { 578, 473 }, { 628, 446 }, { 628, 397 }, { 578, 373 }, { 521, 376 }, { 465, 383 }, { 408, 387 },
    { 352, 391 }, { 294, 392 }, { 238, 389 }, { 181, 381 }, { 129, 360 }, { 105, 311 }, { 145, 272 }, { 200, 260 },
    { 257, 264 }, { 313, 271 }, { 369, 275 }, { 427, 280 }, { 483, 282 }, { 540, 280 }, { 596, 274 }, { 651, 259 },
    { 699, 228 }, { 683, 182 }, { 630, 162 }, { 574, 159 }, { 517, 160 }, { 460, 163 }, { 403, 170 }, { 346, 172 },
    { 290, 166 }, { 234, 157 }, { 177, 153 }, { 120, 150 },
}
local kPointSize = 36

local function Exists(file)
    return loadfile('assets/' .. file) ~= nil
end

-- The next level, or the minigame that comes before it, in place of the map.
local function Play()
    StopMusic()
    if minigame_memory and Exists(kMemoryScreen) then
        SwapToModal(kMemoryScreen)
    elseif minigame_baloons and Exists(kBalloonsScreen) then
        SwapToModal(kBalloonsScreen)
    else
        SwapToModal('scripts/game.lua')
    end
end

-- A new game takes the money, the bonuses and the level back to zero: only after the player says so.
local function AskNewGame()
    if DisplayDialog { 'scripts/question.lua', title = 'newgame_title', text = 'newgame_question', yes = 'newgame_yes',
                       no = 'question_no' } then
        DebugOut('Map: new game')
        NewGame()
    end
end

local function BackToMenu()
    DebugOut('Map: back to the main menu')
    CloseWindow('menu')
end

local function Points()
    local entries = {}
    for i = 1, table.getn(kStones) do
        local stone = kStones[i]
        table.insert(entries, Bitmap { name = 'point' .. (i - 1), image = 'map/point',
                                       x = stone[1] - kPointSize / 2, y = stone[2] - kPointSize / 2 })
    end
    return Group(entries)
end

MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/map', x = 0, y = 0 },
    MapWindow {
        name = 'map', x = 0, y = 0, w = 800, h = 600,
        minigames = kMinigameLevels,
        clouds_x = 0, clouds_y = 0, clouds_w = 800, clouds_h = 110,
        clouds_speed_min = 12, clouds_speed_max = 30,
        -- The glitter runs round the shop's picture, inside the edge of its button.
        shine_inset = 18,
        clouds_tex = { 'map/cloud1', 'map/cloud3', 'map/cloud2', 'map/cloud5' },

        Points(),
        Bitmap { name = 'currentpoint', image = 'map/currentpoint', x = kStones[1][1] - kPointSize / 2,
                 y = kStones[1][2] - kPointSize / 2 },
        Button { name = 'bonusstore', x = 648, y = 440, command = function() GoToBonusStore() end,
                 graphics = { 'map/bonusstore_normal', 'map/bonusstore_pressed', 'map/bonusstore_rollover' },
            Text { name = 'storelabel', label = 'map_store', font = { 'fonts/bold.mvec', 18, kFrontWhite },
                   x = 28, y = 78, w = 90, h = 26, flags = kHAlignCenter + kVAlignCenter } },
        -- The page writes the next level's number here, counted from 1.
        Text { name = 'levelnumber', label = '#', font = { 'fonts/bold.mvec', 24, kFrontWhite }, x = 300, y = 500,
               w = 200, h = 36, flags = kHAlignCenter + kVAlignCenter },
        FrontButton('play', 'map_play', 300, 540, Play, kFrontGreenLooks, nil, nil, nil, { default = true }),
        FrontButton('newgame', 'map_newgame', 20, 546, AskNewGame, kFrontSmallLooks, 140, 40, 20),
        FrontButton('menu', 'map_menu', 20, 14, BackToMenu, kFrontSmallLooks, 140, 40, 20, { cancel = true }),
    },
}
