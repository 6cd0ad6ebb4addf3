-- The title screen: the backdrop, the row of balls and a panel, built from the engine's picture windows.
MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/title', x = 0, y = 0 },
    Bitmap { name = 'logo', image = 'ui/logo', x = kCenter, y = 110 },
    Bitmap { name = 'panel', image = 'ui/panel', x = kCenter, y = 300 },
}
