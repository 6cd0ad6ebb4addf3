-- The title screen: the backdrop, the row of balls and a panel with the game's name while the game starts.
ReadFile('scripts/lib_front.lua')

MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/title', x = 0, y = 0 },
    Bitmap { name = 'logo', image = 'ui/logo', x = kCenter, y = 110 },
    Bitmap { name = 'panel', image = 'ui/panel', x = kCenter, y = 300,
        Text { name = 'name', label = 'windowtitle', font = { 'fonts/bold.mvec', 60, Color(232, 104, 32) }, x = 0, y = 30,
               w = 360, h = 90, flags = kHAlignCenter + kVAlignCenter },
        Text { name = 'tagline', label = 'title_tagline', font = { 'fonts/regular.mvec', 22, kFrontInk }, x = 0,
               y = 125, w = 360, h = 40, flags = kHAlignCenter + kVAlignCenter },
    },
}
