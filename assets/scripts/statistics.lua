-- The statistics page after a won level or a minigame, over the next screen: time left, score and cash of the
-- level and in all. After a short look the time left is counted into cash (3 for every 2 seconds; a click
-- pays it at once); then the medal comes, the cash is saved and the page closes by itself.
ReadFile('scripts/lib_front.lua')

local kInk = Color(74, 42, 30)
local kGold = Color(176, 100, 18)
local kRowTop = 92
local kRowStep = 42

-- One line of the result: its name on the left, the number (set by the page) on the right.
local function ResultRow(index, label, name, colour)
    local y = kRowTop + (index - 1) * kRowStep
    return Group {
        Text { name = name .. '_label', label = label, font = { 'fonts/regular.mvec', 22, kInk },
               x = 70, y = y, w = 240, h = 34, flags = kVAlignCenter },
        Text { name = name, label = '#0', font = { 'fonts/bold.mvec', 24, colour or kInk },
               x = 300, y = y, w = 150, h = 34, flags = kHAlignRight + kVAlignCenter },
    }
end

MakeDialog {
    StatisticsPage { name = 'statistics', x = 0, y = 0, w = 800, h = 600,
        Bitmap { name = 'veil', image = 'game/backclouds', x = 0, y = 0, alpha = 0.85 },
        Bitmap { name = 'statspanel', image = 'ui/dialog', x = kCenter, y = kCenter,
            Text { name = 'title', label = 'stats_title', font = { 'fonts/bold.mvec', 30, kInk },
                   x = 0, y = 28, w = kMax, h = 44, flags = kHAlignCenter },
            ResultRow(1, 'stats_time', 'time'),
            ResultRow(2, 'stats_levelscore', 'levelscores'),
            ResultRow(3, 'stats_totalscore', 'totalscores'),
            ResultRow(4, 'stats_levelcash', 'levelcash', kGold),
            ResultRow(5, 'stats_totalcash', 'totalcash', kGold),
            Text { name = 'hint', label = 'stats_hint', font = { 'fonts/regular.mvec', 16, kInk },
                   x = 40, y = 310, w = 440, h = 44, flags = kHAlignCenter + kVAlignCenter },
        },
        -- The medal sits like a seal on the panel's upper right corner.
        Anim { name = 'finalanim', source = 'anim/medal', x = 566, y = 44, w = 160, h = 160 },
    },
}
Pause(900)
StartExitAnimation()
