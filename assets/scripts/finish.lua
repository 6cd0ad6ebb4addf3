-- The end of the campaign: the last level is won, the path is walked. A congratulation over the map, then back
-- to the map (which starts again at the first level; "New game" is offered there from now on).
ReadFile('scripts/lib_front.lua')

local function BackToMap()
    SwapToModal('scripts/map.lua')
end

MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/map', x = 0, y = 0 },
    Window { name = 'finishpanel', x = kCenter, y = kCenter, w = 520, h = 380,
        Bitmap { name = 'paper', image = 'ui/dialog', x = 0, y = 0 },
        Text { name = 'title', label = 'finish_title', font = { 'fonts/bold.mvec', 26, kFrontWhite }, x = 0, y = 12,
               w = 520, h = 40, flags = kHAlignCenter + kVAlignCenter },
        Bitmap { name = 'cup', image = 'tropheys/100000', x = kCenter, y = 76 },
        Text { name = 'body', label = 'finish_text', font = { 'fonts/regular.mvec', 20, kFrontInk }, x = 40, y = 204,
               w = 440, h = 90, flags = kHAlignCenter },
        FrontButton('tomap', 'finish_button', kCenter, 300, BackToMap, kFrontGreenLooks),
    },
}
