-- The main menu: greets the player, plays, changes the player, quits. Returns 'play' to the main loop.
ReadFile('scripts/lib_front.lua')

local function ChangePlayer()
    DoModal('scripts/chooseplayer.lua')
    SetWelcomeName()
end

local function Quit()
    DebugOut('Main menu: quit')
    PostMessage(CreateNamedMessage(kQuitNow, ''))
end

MakeDialog {
    MainMenu { name = 'mainmenu', x = 0, y = 0, w = 800, h = 600,
        Bitmap { name = 'backdrop', image = 'backgrounds/mainmenu', x = 0, y = 0 },
        Bitmap { name = 'logo', image = 'ui/logo', x = kCenter, y = 40 },
        Text { name = 'welcome', label = '#', font = { 'fonts/bold.mvec', 26, kFrontWhite }, x = 0, y = 196, w = 800,
               h = 40, flags = kHAlignCenter + kVAlignCenter },
        FrontButton('play', 'playbutton', kCenter, 250, function() CloseWindow('play') end, kFrontGreenLooks),
        FrontButton('changeplayer', 'changeplayerbutton', kCenter, 318, ChangePlayer),
        FrontButton('quit', 'quitbutton', kCenter, 386, Quit),
    },
}
CheckComix()
