-- A question with two answers over the screen that asks it: DisplayDialog { 'scripts/question.lua',
-- title = label, text = label, yes = label, no = label } answers true for Yes and false for No. No is the safe answer, so it
-- takes both Return and Escape; Yes needs a click.
ReadFile('scripts/lib_front.lua')

local t = gDialogTable or {}

-- The answer, in the log too (by the question's label).
local function Answer(yes)
    DebugOut('Question ' .. tostring(t.text) .. ': ' .. (yes and 'yes' or 'no'))
    CloseWindow(yes)
end

MakeDialog {
    Bitmap { name = 'shade', image = 'game/backclouds', x = 0, y = 0, alpha = 0.6 },
    Window { name = 'questionpanel', x = kCenter, y = kCenter, w = 420, h = 260,
        Bitmap { name = 'paper', image = 'ui/dialog_small', x = 0, y = 0 },
        Text { name = 'title', label = t.title or 'question_title', font = { 'fonts/bold.mvec', 24, kFrontInk },
               x = 0, y = 8, w = 420, h = 36, flags = kHAlignCenter + kVAlignCenter },
        Text { name = 'question', label = t.text or 'question_sure', font = { 'fonts/regular.mvec', 21, kFrontInk },
               x = 30, y = 62, w = 360, h = 104, flags = kHAlignCenter + kVAlignCenter },
        FrontButton('yes', t.yes or 'question_yes', 60, 180, function() Answer(true) end, kFrontSmallLooks, 140,
                    40, 20),
        FrontButton('no', t.no or 'question_no', 220, 180, function() Answer(false) end, kFrontSmallLooks, 140,
                    40, 20, { default = true, cancel = true }),
    },
}
