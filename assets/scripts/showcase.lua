-- The controls showcase: one of each standard control on a panel, for trying them by hand and for the
-- end-to-end run that replays input into it. Opened by "scripts/showcase_main.lua".
local dark = Color(36, 40, 64)
local kPushLooks = { 'ui/button_normal', 'ui/button_pressed', 'ui/button_rollover' }
local kCheckLooks = { 'ui/check_off', 'ui/check_on', 'ui/check_off_rollover', 'ui/check_on_rollover' }
local kRadioLooks = { 'ui/radio_off', 'ui/radio_on', 'ui/radio_off_rollover', 'ui/radio_on_rollover' }

-- A caption beside a check box or radio button.
local function Caption(name, label, x, y)
    return Text { name = name, label = label, font = { 'fonts/regular.mvec', 18, dark }, x = x, y = y, w = 150, h = 32,
                  flags = kVAlignCenter }
end

MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/title', x = 0, y = 0 },
    Bitmap { name = 'panel', image = 'ui/panel_large', x = kCenter, y = kCenter },
    Window { name = 'controls', x = 120, y = 100, w = 560, h = 400,
        Text { name = 'heading', label = '#Controls', font = { 'fonts/bold.mvec', 28, dark }, x = 0, y = 18,
               w = 560, h = 40, flags = kHAlignCenter },

        -- A push button with a label, the default button of the dialog.
        Button { name = 'push', default = true, x = 40, y = 70, graphics = kPushLooks,
            Text { name = 'label', label = '#Push me', font = { 'fonts/bold.mvec', 20, Color(255, 255, 255) },
                   x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } },

        -- A check box.
        Button { name = 'check', type = kToggle, x = 290, y = 80, graphics = kCheckLooks },
        Caption('checktext', '#Sound on', 330, 80),

        -- Two radio groups of two.
        BeginGroup(),
        Button { name = 'easy', type = kRadio, on = true, x = 40, y = 140, graphics = kRadioLooks },
        Caption('easytext', '#Easy', 80, 140),
        Button { name = 'hard', type = kRadio, x = 160, y = 140, graphics = kRadioLooks },
        Caption('hardtext', '#Hard', 200, 140),
        BeginGroup(),
        Button { name = 'day', type = kRadio, on = true, x = 290, y = 140, graphics = kRadioLooks },
        Caption('daytext', '#Day', 330, 140),
        Button { name = 'night', type = kRadio, x = 410, y = 140, graphics = kRadioLooks },
        Caption('nighttext', '#Night', 450, 140),

        -- Two edits: a name and a secret word; Tab moves between them.
        Bitmap { name = 'namefield', image = 'ui/textfield', x = 40, y = 190 },
        TextEdit { name = 'name', label = '#Ann', length = 12, font = { 'fonts/regular.mvec', 22, dark },
                   x = 52, y = 196, w = 276, h = 32, flags = kVAlignCenter },
        Bitmap { name = 'secretfield', image = 'ui/textfield', x = 40, y = 240, scale = 0.6 },
        TextEdit { name = 'secret', password = true, length = 8, font = { 'fonts/regular.mvec', 22, dark },
                   x = 50, y = 244, w = 160, h = 20, flags = kVAlignCenter },

        -- A slider.
        Slider { name = 'volume', x = 290, y = 240, w = 230, h = 30, railtop = 'ui/slider_rail_left',
                 railmid = 'ui/slider_rail_mid', railbot = 'ui/slider_rail_right', sliderimage = 'ui/slider_thumb',
                 sliderrollimage = 'ui/slider_thumb_rollover', yoffset = 0 },

        -- A text with a link that presses the push button, and a line that reports what happened.
        Text { name = 'linktext', font = { 'fonts/regular.mvec', 18, dark }, x = 40, y = 290, w = 480, h = 30,
               label = "#<u><font color='003cff'><a id='push'>Follow this link</a></font></u> to press the button." },
        Text { name = 'status', label = '#Ready.', font = { 'fonts/regular.mvec', 18, Color(120, 30, 30) },
               x = 40, y = 330, w = 480, h = 30 },
    },
}
SetFocus('name')
