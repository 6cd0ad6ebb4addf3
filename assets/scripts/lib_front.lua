-- Shared looks and helpers of the front-door screens (main menu, player choice, name entry).
kFrontWhite = Color(255, 255, 255)
kFrontInk = Color(74, 42, 30)
kFrontLooks = { 'ui/button_normal', 'ui/button_pressed', 'ui/button_rollover' }
kFrontGreenLooks = { 'ui/green_normal', 'ui/green_pressed', 'ui/green_rollover' }
kFrontSmallLooks = { 'ui/small_normal', 'ui/small_pressed', 'ui/small_rollover' }
kFrontRadioLooks = { 'ui/radio_off', 'ui/radio_on', 'ui/radio_off_rollover', 'ui/radio_on_rollover' }

-- A player's name shown as typed: a backslash before the characters that shown text would read as markup.
function PlainName(name)
    return (string.gsub(name, '([\\<%%])', '\\%1'))
end

-- The sounds every button of the game makes: a click when pressed, a soft blip when the pointer comes over it.
kClickSound = 'audio/sfx/click.ogg'
kRolloverSound = 'audio/sfx/rollover.ogg'

-- A button with a centred label from the string table; the command runs when it is pressed. keys (optional)
-- gives it a key: { default = true } for Return, { cancel = true } for Escape (No, Back, Close), or both.
function FrontButton(name, label, x, y, command, looks, w, h, size, keys)
    keys = keys or {}
    return Button { name = name, x = x, y = y, graphics = looks or kFrontLooks, command = command,
                    default = keys.default, cancel = keys.cancel, sound = kClickSound, rolloversound = kRolloverSound,
        Text { name = 'label', label = label, font = { 'fonts/bold.mvec', size or 22, kFrontWhite }, x = 0, y = 0,
               w = w or 200, h = h or 52, flags = kHAlignCenter + kVAlignCenter } }
end
