-- The sprite showcase: animated sprites playing their scripts, from an XML animation file (the spinner) and a
-- binary .anm file (the ball), both strips made by tools/anim/make_strip.py; one spinner turned, mirrored and
-- faded by its window's style.
MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/title', x = 0, y = 0 },
    Sprites { name = 'spinner', anim = 'anim/demo/spinner', x = 168, y = 268 },
    Sprites { name = 'turned', anim = 'anim/demo/spinner', x = 352, y = 252, scale = 1.5, rotate = 30, alpha = 0.6,
              hflip = true },
    Sprites { name = 'ball', anim = 'anim/demo/ball', x = 576, y = 276 },
}
