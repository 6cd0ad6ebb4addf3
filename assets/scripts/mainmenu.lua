-- The main menu: greets the player, plays, changes the player, quits; with the setting "editor=1" it also opens
-- the level editor. Returns 'play' or 'editor' to the main loop.
ReadFile('scripts/lib_front.lua')

local function ChangePlayer()
    DoModal('scripts/chooseplayer.lua')
    SetWelcomeName()
end

local function Quit()
    DebugOut('Main menu: quit')
    PostMessage(CreateNamedMessage(kQuitNow, ''))
end

-- The backdrop lies under the menu window, so the menu's clouds drift between the sky and the buttons.
MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/mainmenu', x = 0, y = 0 },
    MainMenu { name = 'mainmenu', x = 0, y = 0, w = 800, h = 600,
        clouds_x = 0, clouds_y = 16, clouds_w = 800, clouds_h = 170, clouds_speed_min = 10, clouds_speed_max = 28,
        clouds_tex = { 'map/cloud1', 'map/cloud2', 'map/cloud3', 'map/cloud4', 'map/cloud5' },
        Bitmap { name = 'logo', image = 'ui/logo', x = kCenter, y = 40 },
        Text { name = 'welcome', label = '#', font = { 'fonts/bold.mvec', 26, kFrontWhite }, x = 0, y = 196, w = 800,
               h = 40, flags = kHAlignCenter + kVAlignCenter },
        FrontButton('play', 'playbutton', kCenter, 250, function() CloseWindow('play') end, kFrontGreenLooks),
        FrontButton('changeplayer', 'changeplayerbutton', kCenter, 318, ChangePlayer),
        FrontButton('quit', 'quitbutton', kCenter, 386, Quit),
    },
}
-- The level editor is for designers: it is offered only with the setting "editor=1".
if IsEnabled('editor') then
    MakeDialog {
        FrontButton('editor', 'editorbutton', kCenter, 454, function() CloseWindow('editor') end, kFrontSmallLooks, 140,
                    40, 18),
    }
end
CheckComix()
